// The Win32 host: builds a window from a form description and runs it.
// This header is free of <windows.h> so that a program's main can include it.
#pragma once

#include "toolkit.h"

namespace tk::win32 {

// Creates the window and its controls from the description, still hidden,
// and returns the host that serves the form. One per process.
Host& CreateHost(const FormSpec& spec);

// Raises the form's Load, shows the window and runs its messages until the
// window is closed (exit code 0) or the program ends from inside an event.
int RunForm(Host& host, Handler& form);

template <class Form>
int Run(const FormSpec& spec) {
    Host& host = CreateHost(spec);
    Form form(host);
    return RunForm(host, form);
}

}  // namespace tk::win32
