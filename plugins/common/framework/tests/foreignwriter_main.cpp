// Another process that writes into a window of the test's: the client window's object
// property and the window's user data, both set to a value that is no object.
//
//   foreignwriter.exe HWND VALUE
//
// Exit code: bit 0 the property was set, bit 1 the user data was set (the user data's
// old value may have been 0, so the write is checked by reading it back).
#include <windows.h>
#include <stdlib.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 100;
    const HWND window = (HWND)(ULONG_PTR)_wcstoui64(argv[1], NULL, 10);
    const LONG_PTR value = (LONG_PTR)_wcstoui64(argv[2], NULL, 10);
    int result = 0;
    if (::SetPropW(window, L"Tarnvik Client Interface Object", (HANDLE)value))
        result |= 1;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, value);
    if (::GetWindowLongPtrW(window, GWLP_USERDATA) == value)
        result |= 2;
    return result;
}
