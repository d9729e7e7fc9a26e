# Cross build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(_triple i686-w64-mingw32)
# The win32 thread model keeps winpthread out of the program.
find_program(_cxx NAMES ${_triple}-g++-win32 ${_triple}-g++)
find_program(_rc NAMES ${_triple}-windres)
if(NOT _cxx OR NOT _rc)
  message(FATAL_ERROR
    "The 32-bit Windows cross compiler is missing: ${_triple}-g++ and ${_triple}-windres "
    "were not found. Install them with: apt-get install g++-mingw-w64-i686")
endif()

set(CMAKE_CXX_COMPILER ${_cxx})
set(CMAKE_RC_COMPILER ${_rc})
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
