/*
 * Writes and removes a module's registry entries from a table of rows, and registers the type
 * library embedded in the module. Register and Unregister expand %NAME% tokens in each key, so
 * both must get the same tokens to reach the same keys. Register walks the rows forward and stops
 * at the first failure; Unregister walks them backward and carries on.
 */
#include "comkit/registrar.h"
#include "comkit/comptr.h"
#include "comkit/object.h"
#include <oleauto.h>
#include <set>

namespace comkit {

std::wstring ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(ThisModule(), &path[0], static_cast<DWORD>(path.size()));
        // A truncated path returns the full buffer size, so only a smaller n is complete; the
        // buffer grows 260, 520, 1040. A failed call returns 0 and gives an empty path.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Replaces %NAME% by the token's value; inserted values are not scanned again. "100%%MODULE%"
// first finds the empty name between the two signs, keeps one percent, then expands MODULE, giving
// "100%" and the path.
std::wstring ExpandTokens(const std::wstring& text, const std::vector<RegToken>& tokens) {
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find(L'%', i);
        size_t close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
        // Without a closing percent sign the rest is plain text.
        if (close == std::wstring::npos) {
            out.append(text, i, std::wstring::npos);
            break;
        }
        std::wstring name = text.substr(open + 1, close - open - 1);
        const std::wstring* value = nullptr;
        std::wstring module;
        for (const RegToken& t : tokens) {
            // The loop runs to the end, so the last of several tokens with one name wins.
            if (t.name == name) value = &t.value;
        }
        // A caller's token named MODULE takes precedence. The path is kept in module because value
        // only points to it.
        if (!value && name == L"MODULE") value = &(module = ModulePath());
        out.append(text, i, open - i);
        if (value) {
            out += *value;
            i = close + 1;
        } else {
            // Not a token: the percent sign stays and the search goes on after it.
            out += L'%';
            i = open + 1;
        }
    }
    return out;
}

namespace {

HRESULT FromWin32(LONG error) { return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error); }

HRESULT WriteRow(HKEY root, const RegRow& row, const std::wstring& key, const std::vector<RegToken>& tokens) {
    HKEY k = nullptr;
    LONG r = RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
    if (r != ERROR_SUCCESS) return FromWin32(r);
    // Rows of other types just create the key. A null row.name sets the key's default value.
    if (row.type == REG_SZ) {
        std::wstring text = ExpandTokens(row.text ? row.text : L"", tokens);
        // The byte count must include the terminating null: "abc" takes 8 bytes.
        r = RegSetValueExW(k, row.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    } else if (row.type == REG_DWORD) {
        r = RegSetValueExW(k, row.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&row.number), sizeof(DWORD));
    }
    RegCloseKey(k);
    return FromWin32(r);
}

// Deletes the key and everything below it; a key that is not there is no failure.
HRESULT DeleteTree(HKEY root, const std::wstring& key) {
    LONG r = RegDeleteTreeW(root, key.c_str());
    if (r == ERROR_SUCCESS) r = RegDeleteKeyW(root, key.c_str());
    // Not found is accepted from either call, so it does not matter if the first one already
    // removed the key itself.
    return (r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND) ? S_OK : FromWin32(r);
}

}  // namespace

HRESULT Register(HKEY root, const RegRow* rows, size_t count, const std::vector<RegToken>& tokens) {
    std::set<std::wstring> replaced;
    for (size_t i = 0; i < count; ++i) {
        std::wstring key = ExpandTokens(rows[i].key, tokens);
        // A key is cleared once, at its first kRegReplace row; clearing it again would wipe values
        // written by rows since. That row must therefore precede the others for the same key or
        // below it.
        if ((rows[i].flags & kRegReplace) && replaced.insert(key).second) {
            HRESULT hr = DeleteTree(root, key);
            if (FAILED(hr)) return hr;
        }
        HRESULT hr = WriteRow(root, rows[i], key, tokens);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT Unregister(HKEY root, const RegRow* rows, size_t count, const std::vector<RegToken>& tokens) {
    HRESULT result = S_OK;
    // Going backward removes keys listed later, usually the deeper ones, first. The first failure
    // is returned after every row has been tried.
    for (size_t i = count; i-- > 0;) {
        if (!(rows[i].flags & kRegRemove)) continue;
        HRESULT hr = DeleteTree(root, ExpandTokens(rows[i].key, tokens));
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
}

namespace {
HRESULT LoadOwnTypeLibrary(ComPtr<ITypeLib>* library, std::wstring* path) {
    *path = ModulePath();
    // REGKIND_NONE loads the library without registering it as a side effect.
    return LoadTypeLibEx(path->c_str(), REGKIND_NONE, library->Out());
}
}  // namespace

HRESULT RegisterTypeLibrary() {
    ComPtr<ITypeLib> library;
    std::wstring path;
    HRESULT hr = LoadOwnTypeLibrary(&library, &path);
    if (FAILED(hr)) return hr;
    return RegisterTypeLib(library.Get(), const_cast<LPOLESTR>(path.c_str()), nullptr);
}

HRESULT UnregisterTypeLibrary() {
    ComPtr<ITypeLib> library;
    std::wstring path;
    HRESULT hr = LoadOwnTypeLibrary(&library, &path);
    if (FAILED(hr)) return hr;
    TLIBATTR* attr = nullptr;
    hr = library->GetLibAttr(&attr);
    if (FAILED(hr)) return hr;
    // The registration is identified by the attributes read from the library; they must be used
    // before ReleaseTLibAttr frees them.
    hr = UnRegisterTypeLib(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, attr->syskind);
    library->ReleaseTLibAttr(attr);
    return hr;
}

}  // namespace comkit
