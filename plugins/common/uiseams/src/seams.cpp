/*
 * Keeps the module's seams in one atomic pointer; null stands for the system's calls, so Ui()
 * always has an object to return.
 */
#include "uiseams/uiseams.h"
#include <atomic>

namespace uiseams {

namespace {
std::atomic<UiSeams*> g_installed{nullptr};
}

UiSeams& Ui() {
    UiSeams* seams = g_installed.load();
    return seams ? *seams : SystemUi();
}

UiSeams* SetUi(UiSeams* seams) { return g_installed.exchange(seams); }

}  // namespace uiseams

extern "C" uiseams::UiSeams* WINAPI UiSeamsInstall(uiseams::UiSeams* seams) { return uiseams::SetUi(seams); }
