// Which serial model is attached: the version banner the device sends on request,
// and the rules that turn its header and version into a device type.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace serport {

constexpr size_t kBannerChars = 52;      // "v", header, version text; the CR follows
constexpr size_t kBannerHeaderChars = 20;
constexpr size_t kBannerVersionAt = 21;  // where "%d.%d" starts

enum class BannerHeader { None = -1, Velarion = 0, Tactimo = 1, Draftel = 2, Orbalon = 3 };

struct BannerMatch {
    bool found = false;
    size_t offset = 0;                   // where the banner's "v" stands in the buffer
    BannerHeader header = BannerHeader::None;
};

// Looks at every "v" from the start of the buffer that has a whole banner after it
// and compares its header with the known ones; the first that matches wins.
BannerMatch ScanBanner(const char* buf, size_t n);

// Reads "%d.%d" at kBannerVersionAt of a banner of n bytes; a number that is not
// there leaves its variable unchanged. Answers how many numbers were read.
int BannerVersion(const char* banner, size_t n, int* major, int* minor);

struct SerialModel {
    int32_t type;
    int32_t buttons;
    const wchar_t* name;
};
SerialModel ModelFor(int major, int minor, BannerHeader header);

}  // namespace serport
