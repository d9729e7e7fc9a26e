// start.exe: the launcher's window on the Win32 host.
#include "Form1.h"
#include "win32/app.h"

int main() { return tk::win32::Run<Form1>(Form1::kSpec); }
