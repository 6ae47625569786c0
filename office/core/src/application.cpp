/*
 * Holds an application's name and connections and carries them to and from a setup file or a
 * section reached through a proxy. setName must come first, since the file name and the section's
 * name both derive from it. Both readers clear the connections, put the button setups in and then
 * add the stored ones. A file that cannot be opened gives the default configuration instead, while
 * a section that does not fit changes nothing.
 */
#include <stdio.h>
#include <wchar.h>
#include "kofconfig.h"
#include "kofcore/kofapplication.h"
#include "setupfile.h"

CKof_Application::CKof_Application()
{
    m_name[0] = L'\0';
    m_fileName[0] = L'\0';
}

CKof_Application::CKof_Application(const CKof_Application& other) : m_multiplexer(other.m_multiplexer)
{
    wcscpy(m_name, other.m_name);
    wcscpy(m_fileName, other.m_fileName);
}

CKof_Application& CKof_Application::operator=(const CKof_Application& other)
{
    if (this != &other) {
        wcscpy(m_name, other.m_name);
        wcscpy(m_fileName, other.m_fileName);
        m_multiplexer = other.m_multiplexer;
    }
    return *this;
}

CKof_Application::~CKof_Application() { m_multiplexer.clear(); }

void CKof_Application::setName(const wchar_t* name)
{
    // At most 251 characters are kept, so that the name, ".cfg" and the terminator need 251 + 4 +
    // 1 = 256.
    wcsncpy(m_name, name != NULL ? name : L"", 251);
    m_name[251] = L'\0';
    _snwprintf(m_fileName, KOF_APPLICATION_NAME - 1, L"%ls.cfg", m_name);
    m_fileName[KOF_APPLICATION_NAME - 1] = L'\0';
}

void CKof_Application::serialize()
{
    // Without connections the stored file keeps its old contents.
    if (m_multiplexer.getNumberOfConnections() < 1)
        return;
    if (FILE* file = OpenSetupFile(m_fileName, "wb")) {
        m_multiplexer.serialize(file);
        fclose(file);
    }
}

void CKof_Application::serialize(CQfoProxy& proxy)
{
    if (m_multiplexer.getNumberOfConnections() < 1)
        return;
    CQfoConfigFile section(proxy);
    if (!section.read())
        return;
    BeginSection(section, m_name);
    m_multiplexer.serialize(section);
    section.clearRest();
    section.close();
}

void CKof_Application::deserialize()
{
    FILE* file = OpenSetupFile(m_fileName, "rb");
    if (file == NULL) {
        setDefaultConfiguration();
        return;
    }
    m_multiplexer.clear();
    setButtonConfiguration();
    // Every block starts with "[Function]": the first read gives an empty setup.
    while (!feof(file) && !ferror(file)) {
        CKof_FunctionSetup setup;
        setup.deserialize(file);
        AddIfKnown(*this, setup);
    }
    fclose(file);
}

void CKof_Application::deserialize(CQfoProxy& proxy)
{
    CQfoConfigFile section(proxy);
    std::wstring name;
    // Tested before the clear, so that a section of another name leaves the connections in use
    // untouched.
    if (!section.read() || !section.nextValue(name) || name != m_name)
        return;
    m_multiplexer.clear();
    setButtonConfiguration();
    CKof_FunctionSetup setup;
    while (setup.deserialize(section))
        AddIfKnown(*this, setup);
    section.close();
}
