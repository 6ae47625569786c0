// Every seam records its call and answers from the recorder's table.
#include <windows.h>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <cderr.h>
#include <htmlhelp.h>
#include "stahost.h"
#include "uirecorder.h"
#include "uiseams/uiseams.h"

namespace {

using uiseams::Ui;

// Recorders nest: constructing one makes it the module's seams, and destroying it brings back
// whichever were installed before, so the inner scope ends with the outer recorder in use and not
// the system's calls.
TEST(Seams, TheSystemsCallsAreTheDefault) {
    EXPECT_EQ(&uiseams::SystemUi(), &Ui());
    {
        uirecord::UiRecorder recorder;
        EXPECT_EQ(&recorder, &Ui());
        {
            uirecord::UiRecorder inner;
            EXPECT_EQ(&inner, &Ui());
        }
        EXPECT_EQ(&recorder, &Ui());
    }
    EXPECT_EQ(&uiseams::SystemUi(), &Ui());
}

// An answer given beforehand serves one box; the boxes after it fall back to their default button.
TEST(Seams, MessageBoxesInBothWidthsAnswerFromTheTable) {
    uirecord::UiRecorder recorder;
    recorder.AnswerMessageBox(IDNO);
    EXPECT_EQ(IDNO, Ui().MessageBoxW(nullptr, L"Save the changes?", L"Steerline", MB_YESNO | MB_ICONQUESTION));
    // With no answer left the default button stands: the second of MB_DEFBUTTON2.
    EXPECT_EQ(IDCANCEL, Ui().MessageBoxA(nullptr, "Delete the mapping?", "", MB_OKCANCEL | MB_DEFBUTTON2));
    EXPECT_EQ(IDOK, Ui().MessageBoxW(nullptr, L"Done", nullptr, MB_OK));
    // An answer the box cannot give shows as a failure.
    recorder.AnswerMessageBox(IDYES);
    // The macro passes only if the statement raises exactly one non-fatal failure containing this
    // text. The box still returns the impossible answer, hence the 6 (IDYES) in the last log line.
    EXPECT_NONFATAL_FAILURE(Ui().MessageBoxW(nullptr, L"Ready", L"", MB_OK), "no button");
    // The style is logged as the combined flags: MB_YESNO 0x4 with MB_ICONQUESTION 0x20 gives
    // 0x24, and MB_OKCANCEL 0x1 with MB_DEFBUTTON2 0x100 gives 0x101. A null caption is logged
    // like an empty one.
    EXPECT_EQ((std::vector<std::string>{
                  "MessageBoxW \"Save the changes?\" \"Steerline\" 0x00000024 -> 7",
                  "MessageBoxA \"Delete the mapping?\" \"\" 0x00000101 -> 2",
                  "MessageBoxW \"Done\" \"\" 0x00000000 -> 1",
                  "MessageBoxW \"Ready\" \"\" 0x00000000 -> 6",
              }),
              recorder.Log().Lines());
    // Fatal on purpose: the lines below index into the list.
    ASSERT_EQ(4u, recorder.MessageBoxes().size());
    EXPECT_TRUE(recorder.MessageBoxes()[1].ansi);
    // The 8-bit text is kept as wide text, so a test can compare both kinds of box alike; the ansi
    // flag tells them apart.
    EXPECT_EQ(L"Delete the mapping?", recorder.MessageBoxes()[1].text);
}

TEST(Seams, PopupMenusShowTheirItemsAndPostTheChoice) {
    uirecord::UiRecorder recorder;
    // A message-only window is never shown, yet it has a message queue, which is all the posted
    // WM_COMMAND needs.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 40008, L"New command");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 40010, L"Edit command");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 40034, L"Reset default");

    recorder.AnswerPopupMenu(40008);
    // With TPM_RETURNCMD the BOOL result carries the command id itself, so it is compared with
    // 40008 and not tested as true.
    EXPECT_EQ(40008, Ui().TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 120, 45, owner, nullptr));
    // Without TPM_RETURNCMD the choice arrives as WM_COMMAND, as from the system's menu.
    recorder.AnswerPopupMenu(40034);
    EXPECT_TRUE(Ui().TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 10, 20, owner, nullptr));
    MSG msg;
    // The choice is posted, not sent, so it has to be fetched from the queue. It is there before
    // the call returns, so a peek without waiting finds it.
    ASSERT_TRUE(PeekMessageW(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(40034u, LOWORD(msg.wParam));
    // Dismissed; and a grayed item cannot be chosen.
    EXPECT_FALSE(Ui().TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 10, 20, owner, nullptr));
    recorder.AnswerPopupMenu(40010);
    // The grayed 40010 raises a test failure but is still returned and logged, as the last
    // expected line shows.
    EXPECT_NONFATAL_FAILURE(Ui().TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, owner, nullptr), "no enabled item");
    // The same menu is shown four times, so its items are written once. The flags before them add
    // up: TPM_RETURNCMD 0x100 with TPM_RIGHTBUTTON 0x2 is 0x0102.
    const std::string items = "[40008 \"New command\", 40010 \"Edit command\" grayed, -, 40034 \"Reset default\" checked]";
    EXPECT_EQ((std::vector<std::string>{"TrackPopupMenuEx 0x0102 (120, 45) " + items + " -> 40008",
                                        "TrackPopupMenuEx 0x0002 (10, 20) " + items + " -> 40034",
                                        "TrackPopupMenuEx 0x0002 (10, 20) " + items + " -> 0",
                                        "TrackPopupMenuEx 0x0100 (0, 0) " + items + " -> 40010"}),
              recorder.Log().Lines());
    // The menu belongs to no window, so destroying the owner would not free it.
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST(Seams, FileDialogsAnswerAPathOrACancelWithTheExtendedError) {
    uirecord::UiRecorder recorder;
    // Serves as input and output: the recorder logs the name found here at the call, then writes
    // an accepted path over it.
    wchar_t file[MAX_PATH] = L"*.KvoSE";
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    // Pairs of label and pattern, each ended by a null; the literal's own terminator supplies the
    // second null that closes the list. The log shows each written null as a bar.
    dialog.lpstrFilter = L"Settings (*.KvoSE)\0*.KvoSE\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = L"Import";
    dialog.Flags = OFN_FILEMUSTEXIST;

    // The members are: accepted or not, the path, and the extended error to report after a
    // refusal.
    recorder.AnswerFileDialog({false, L"", FNERR_INVALIDFILENAME});
    EXPECT_FALSE(Ui().GetOpenFileNameW(&dialog));
    EXPECT_EQ(static_cast<DWORD>(FNERR_INVALIDFILENAME), Ui().CommDlgExtendedError());

    recorder.AnswerFileDialog({true, L"C:\\users\\me\\part.KvoSE", 0});
    EXPECT_TRUE(Ui().GetSaveFileNameW(&dialog));
    // The accepted dialog replaces the 0x3002 left by the one before.
    EXPECT_EQ(0u, Ui().CommDlgExtendedError());
    EXPECT_STREQ(L"C:\\users\\me\\part.KvoSE", file);
    EXPECT_EQ(12, dialog.nFileOffset);
    EXPECT_EQ(17, dialog.nFileExtension);

    // Cancelled by the user: no extended error.
    EXPECT_FALSE(Ui().GetOpenFileNameW(&dialog));
    // No answer was queued for this dialog, which stands for a cancel.
    EXPECT_EQ(0u, Ui().CommDlgExtendedError());

    // A buffer too small for the answer: as the system does.
    wchar_t small[8] = L"";
    dialog.lpstrFile = small;
    dialog.nMaxFile = 8;
    recorder.AnswerFileDialog({true, L"C:\\long\\name.KvoSE", 0});
    EXPECT_FALSE(Ui().GetOpenFileNameW(&dialog));
    EXPECT_EQ(static_cast<DWORD>(FNERR_BUFFERTOOSMALL), Ui().CommDlgExtendedError());
    // On this error the system puts the needed size in the first two bytes of the buffer, so they
    // are read as a number. "C:\long\name.KvoSE" has 18 characters, plus one for the null.
    EXPECT_EQ(19, *reinterpret_cast<WORD*>(small));  // the path and its terminating null

    const std::string asked = "\"Import\" \"Settings (*.KvoSE)|*.KvoSE|\" ";
    // The flag 0x1000 is OFN_FILEMUSTEXIST. The third line asks with the path that the second
    // dialog left in the buffer, and the fourth with the empty small buffer.
    EXPECT_EQ((std::vector<std::string>{
                  "GetOpenFileNameW " + asked + "\"*.KvoSE\" 0x00001000 -> cancelled 0x3002",
                  "GetSaveFileNameW " + asked + "\"*.KvoSE\" 0x00001000 -> \"C:\\users\\me\\part.KvoSE\"",
                  "GetOpenFileNameW " + asked + "\"C:\\users\\me\\part.KvoSE\" 0x00001000 -> cancelled 0x0000",
                  "GetOpenFileNameW " + asked + "\"\" 0x00001000 -> buffer too small",
              }),
              recorder.Log().Lines());
    EXPECT_TRUE(recorder.FileDialogs()[1].save);
}

// Without a prepared answer SendInput reports all records as inserted, here 2; a prepared one sets
// the result of the next call.
TEST(Seams, SendInputRecordsTheInputRecordsOfAKeyPress) {
    uirecord::UiRecorder recorder;
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = 'F';
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    press[0].ki.dwExtraInfo = press[1].ki.dwExtraInfo = GetMessageExtraInfo();
    EXPECT_EQ(2u, Ui().SendInput(2, press, sizeof(INPUT)));
    recorder.AnswerSendInput(1);
    INPUT move = {};
    move.type = INPUT_MOUSE;
    move.mi.dwFlags = MOUSEEVENTF_MOVE;
    move.mi.dx = 10;
    move.mi.dy = -5;
    EXPECT_EQ(1u, Ui().SendInput(1, &move, sizeof(INPUT)));
    // Keys are logged by virtual-key code: 'F' is 70.
    EXPECT_EQ((std::vector<std::string>{"SendInput key 70 down, key 70 up -> 2", "SendInput mouse move 10 -5 -> 1"}),
              recorder.Log().Lines());
    ASSERT_EQ(2u, recorder.Inputs()[0].inputs.size());
    // Compares whole records, which also covers dwExtraInfo, a field the log line does not show.
    EXPECT_EQ(0, memcmp(press, recorder.Inputs()[0].inputs.data(), sizeof press));
}

TEST(Seams, CursorWindowsAndKeysComeFromTheTables) {
    uirecord::UiRecorder recorder;
    // An invented handle: it is only stored and compared, never passed to the system.
    HWND view = reinterpret_cast<HWND>(0x1234);
    recorder.PlaceWindow(RECT{100, 100, 500, 400}, view);
    recorder.SetAsyncKeyState(VK_MBUTTON, SHORT(0x8000));
    // Only the sign bit says that the key is down. -128 is 0xFF80 as 16 bits, which is how the log
    // shows it.
    recorder.SetKeyState(VK_LBUTTON, SHORT(-128));
    POINT p = {};
    // Moves only the recorder's cursor: the position read back next is this one, and it lies
    // inside the placed window.
    EXPECT_TRUE(Ui().SetCursorPos(300, 250));
    EXPECT_TRUE(Ui().GetCursorPos(&p));
    EXPECT_EQ(300, p.x);
    EXPECT_EQ(view, Ui().WindowFromPoint(p));
    EXPECT_EQ(nullptr, Ui().WindowFromPoint(POINT{20, 20}));
    EXPECT_EQ(SHORT(0x8000), Ui().GetAsyncKeyState(VK_MBUTTON));
    // A key that was never set reads as up.
    EXPECT_EQ(0, Ui().GetAsyncKeyState(VK_CONTROL));
    EXPECT_LT(Ui().GetKeyState(VK_LBUTTON), 0);
    recorder.cursorFails = true;
    EXPECT_FALSE(Ui().GetCursorPos(&p));
    EXPECT_EQ((std::vector<std::string>{"SetCursorPos (300, 250)", "GetCursorPos -> (300, 250)",
                                        "WindowFromPoint (300, 250) -> window", "WindowFromPoint (20, 20) -> null",
                                        "GetAsyncKeyState 4 -> 0x8000", "GetAsyncKeyState 17 -> 0x0000",
                                        "GetKeyState 1 -> 0xFF80", "GetCursorPos -> failed"}),
              recorder.Log().Lines());
}

// The count starts at 0, which shows the cursor. Two hides take it to -2 and one show to -1, still
// below zero, so the cursor stays hidden until a further show.
TEST(Seams, TheCursorShowsWhileItsCountIsNotNegative) {
    uirecord::UiRecorder recorder;
    recorder.cursor = POINT{40, 50};
    recorder.cursorShape = reinterpret_cast<HCURSOR>(0x10011);
    CURSORINFO info = {};
    // The caller must fill in the size before the call; the end of the test clears it to get a
    // refusal.
    info.cbSize = sizeof info;
    ASSERT_TRUE(Ui().GetCursorInfo(&info));
    EXPECT_EQ(DWORD(CURSOR_SHOWING), info.flags);
    EXPECT_EQ(40, info.ptScreenPos.x);
    EXPECT_EQ(-1, Ui().ShowCursor(FALSE));
    EXPECT_EQ(-2, Ui().ShowCursor(FALSE));
    EXPECT_EQ(-1, Ui().ShowCursor(TRUE));
    ASSERT_TRUE(Ui().GetCursorInfo(&info));
    EXPECT_EQ(0u, info.flags);
    EXPECT_EQ(recorder.cursorShape, info.hCursor);
    EXPECT_EQ(recorder.cursorShape, Ui().GetCursor());
    info.cbSize = 0;  // a record the system would refuse
    EXPECT_FALSE(Ui().GetCursorInfo(&info));
    // The refused call is logged as well, with the same text as a good one, so only its result
    // tells them apart.
    EXPECT_EQ((std::vector<std::string>{"GetCursorInfo -> showing", "ShowCursor 0 -> -1", "ShowCursor 0 -> -2",
                                        "ShowCursor 1 -> -1", "GetCursorInfo -> hidden", "GetCursor -> 0x00010011",
                                        "GetCursorInfo -> hidden"}),
              recorder.Log().Lines());
}

TEST(Seams, HelpAndShellExecuteAreRecorded) {
    uirecord::UiRecorder recorder;
    recorder.winHelpAnswer = FALSE;
    EXPECT_EQ(nullptr, Ui().HtmlHelpW(nullptr, L"C:\\Add-in\\KvoInventor.chm", HH_DISPLAY_TOPIC, 0));
    EXPECT_FALSE(Ui().WinHelpW(nullptr, L"C:\\Add-in\\se8.hlp", HELP_CONTEXTPOPUP, 1040));
    // ShellExecuteW reports success by a value above 32, so the recorder's 42 reads as a
    // successful start.
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(42),
              Ui().ShellExecuteW(nullptr, L"open", L"https://www.example.com", nullptr, nullptr, SW_SHOWNORMAL));
    // The null parameters and directory are logged as empty strings. HELP_CONTEXTPOPUP is 0x0008,
    // and SW_SHOWNORMAL is the closing 1.
    EXPECT_EQ((std::vector<std::string>{"HtmlHelpW \"C:\\Add-in\\KvoInventor.chm\" 0x0000 0",
                                        "WinHelpW \"C:\\Add-in\\se8.hlp\" 0x0008 1040",
                                        "ShellExecuteW \"open\" \"https://www.example.com\" \"\" \"\" 1"}),
              recorder.Log().Lines());
    // Both kinds of help share this list, told apart by the html flag; the ShellExecuteW call is
    // not in it.
    ASSERT_EQ(2u, recorder.Help().size());
    EXPECT_TRUE(recorder.Help()[0].html);
    EXPECT_EQ(1040u, recorder.Help()[1].data);
}

}  // namespace
