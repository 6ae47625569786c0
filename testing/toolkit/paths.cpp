/*
 * Finds the folders of the build tree from the running program's own path, makes scratch folders,
 * and reads, writes, appends and copies files for the tests. The folder functions build on
 * ModuleDir, so the current directory plays no part in them. ReadFileLines and WaitForFileText
 * both go through ReadFileBytes, which gives an empty string for a file it cannot open, so a
 * missing file and an empty one look alike to their callers.
 */
#include "tvtest.h"
#include "appendwhole.h"
#include <sstream>

namespace tvt {

std::wstring ModuleDir() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
    return p.substr(0, p.find_last_of(L"\\/"));
}

std::wstring TestDir() { return ModuleDir(); }

std::wstring StandInDir() { return TestDir() + L"\\standins"; }

// Swaps the last folder of the program's path for bin: a program in C:\out\tests gives C:\out\bin.
std::wstring BinDir() {
    std::wstring d = ModuleDir();
    return d.substr(0, d.find_last_of(L"\\/")) + L"\\bin";
}

// Works depth first, because RemoveDirectoryW only removes an empty folder. Failures are not
// reported, and a folder that does not exist is no error.
static void DeleteTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring n = fd.cFileName;
            if (n == L"." || n == L"..") continue;
            std::wstring p = dir + L"\\" + n;
            // DeleteFileW refuses read-only files, so the attributes are reset before a file is
            // deleted.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) DeleteTree(p);
            else { SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL); DeleteFileW(p.c_str()); }
        } while (FindNextFileW(h, &fd));
        // The search handle has to go first; while it is open it can keep the folder from being
        // removed.
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// The process id keeps test programs that run side by side apart. A second call with the same name
// in one process gives the same path and empties it again.
std::wstring ScratchDir(const std::wstring& name) {
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    std::wstring dir = std::wstring(tmp) + L"tvtest_" + name + L"_" + std::to_wstring(GetCurrentProcessId());
    DeleteTree(dir);
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

bool WriteFileBytes(const std::wstring& path, const void* data, size_t size) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(h, data, (DWORD)size, &written, nullptr);
    CloseHandle(h);
    return ok && written == size;
}

std::string ReadFileBytes(const std::wstring& path) {
    std::string out;
    // Sharing everything lets a test read a file that another process still holds open for
    // writing.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(h);
    return out;
}

std::vector<std::string> ReadFileLines(const std::wstring& path) {
    std::vector<std::string> out;
    std::istringstream in(ReadFileBytes(path));
    for (std::string line; std::getline(in, line);) {
        // getline cuts at the line feed only, so the carriage return of a Windows line end is
        // still there.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

bool AppendFileLine(const std::wstring& path, const std::string& line) {
    // With append access alone, writes land at the current end of the file, whoever wrote there
    // last.
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::string text = line + "\n";
    const bool ok = AppendWhole(file, text.data(), (DWORD)text.size()) != FALSE;
    CloseHandle(file);
    return ok;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

std::string WaitForFileText(const std::wstring& path, const std::string& text, DWORD timeoutMs) {
    // Only the pauses are counted, not the reading. A time-out of 250 reads at 0, 100, 200 and
    // 300; a time-out of 0 reads once.
    for (DWORD waited = 0;; waited += 100) {
        std::string content = ReadFileBytes(path);
        if (content.find(text) != std::string::npos || waited >= timeoutMs) return content;
        Sleep(100);
    }
}

int CopyMatchingFiles(const std::wstring& fromDir, const std::wstring& toDir, const std::wstring& pattern) {
    int copied = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((fromDir + L"\\" + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // FALSE lets the copy replace a file of the same name. A file that cannot be copied is
        // left out of the count and the loop goes on.
        if (CopyFileW((fromDir + L"\\" + data.cFileName).c_str(), (toDir + L"\\" + data.cFileName).c_str(), FALSE))
            ++copied;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return copied;
}

}  // namespace tvt
