// The C++ runtime's ways out, kept small for a program that shows no console.
//
// libstdc++ reports a broken precondition of its own (a string too long, an
// index past the end, ...) by throwing std::logic_error and its kind, and an
// exception that nobody catches ends in __verbose_terminate_handler, which
// names the exception's type on stderr before abort(). The program catches
// none of those exceptions, so each of them ends it in abort(); and a GUI
// program has no stderr to write to. Statically linked, though, the throwing
// functions bring the library's copy-on-write strings and stdexcept along,
// and the handler brings the C++ demangler and a printf: more than half of
// the program's code.
//
// These definitions take the libstdc++ ones' place at the link and end the
// program the same way, in abort(), without that code. Allocation failures
// and the other exceptions that carry no text still throw their own type
// (std::bad_alloc, std::bad_cast, ...), and the exceptions that the program
// throws and catches itself (tk::Failure) work as before.
#include <cstdlib>
#include <exception>
#include <new>
#include <typeinfo>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

namespace std {

// <bits/functexcept.h>: all of them, so that the library's own file of them
// is never linked in beside these.
[[noreturn]] void __throw_bad_alloc() { throw bad_alloc(); }
[[noreturn]] void __throw_bad_array_new_length() { throw bad_array_new_length(); }
[[noreturn]] void __throw_bad_cast() { throw bad_cast(); }
[[noreturn]] void __throw_bad_typeid() { throw bad_typeid(); }
[[noreturn]] void __throw_bad_exception() { throw bad_exception(); }
[[noreturn]] void __throw_logic_error(const char*) { abort(); }
[[noreturn]] void __throw_domain_error(const char*) { abort(); }
[[noreturn]] void __throw_invalid_argument(const char*) { abort(); }
[[noreturn]] void __throw_length_error(const char*) { abort(); }
[[noreturn]] void __throw_out_of_range(const char*) { abort(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { abort(); }
[[noreturn]] void __throw_runtime_error(const char*) { abort(); }
[[noreturn]] void __throw_range_error(const char*) { abort(); }
[[noreturn]] void __throw_overflow_error(const char*) { abort(); }
[[noreturn]] void __throw_underflow_error(const char*) { abort(); }

}  // namespace std
