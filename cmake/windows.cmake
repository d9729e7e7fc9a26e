# Settings that every program of the windows build shares.

# Small and quick to load: sections the program does not use are dropped.
add_compile_options(-ffunction-sections -fdata-sections)

# A GUI program that imports nothing but Windows' own DLLs and loads on
# Windows XP SP3 and later.
function(velkor_windows_program target)
  target_link_options(${target} PRIVATE
    -static -mwindows -s
    -Wl,--gc-sections
    -Wl,--subsystem,windows:5.01
    -Wl,--major-os-version,5 -Wl,--minor-os-version,1)
endfunction()
