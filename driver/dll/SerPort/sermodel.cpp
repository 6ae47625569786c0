/*
 * Turns raw received bytes into a device type in three steps. ScanBanner finds where a banner
 * starts, BannerVersion reads the numbers from that position, and ModelFor weighs them together
 * with the header that ScanBanner recognised. None of the three keeps state.
 */
#include "sermodel.h"
#include <stdio.h>
#include <string.h>
#include "hvtdata.h"

namespace serport {

namespace {
const char* const kHeaders[4] = {
    "v  VELARION  Version",
    "v  TACTIMO   Version",
    "v  Draftel   Version",
    "v  ORBALON   Version",
};
}  // namespace

BannerMatch ScanBanner(const char* buf, size_t n) {
    BannerMatch m;
    if (!buf) return m;
    // The sum keeps a buffer shorter than 52 characters out of the loop; n - kBannerChars would
    // wrap around.
    for (size_t i = 0; i + kBannerChars <= n; ++i) {
        if (buf[i] != 'v') continue;
        for (int h = 0; h < 4; ++h) {
            if (memcmp(buf + i, kHeaders[h], kBannerHeaderChars) == 0) {
                m.found = true;
                m.offset = i;
                m.header = static_cast<BannerHeader>(h);
                return m;
            }
        }
    }
    return m;
}

int BannerVersion(const char* banner, size_t n, int* major, int* minor) {
    if (!banner || n <= kBannerVersionAt) return 0;
    char text[kBannerChars + 2] = {};
    size_t len = n - kBannerVersionAt;
    // At most 53 of the 54 bytes are filled, so sscanf finds a terminating zero.
    if (len > sizeof text - 1) len = sizeof text - 1;
    memcpy(text, banner + kBannerVersionAt, len);
    const int got = sscanf(text, "%d.%d", major, minor);
    return got < 0 ? 0 : got;
}

SerialModel ModelFor(int major, int minor, BannerHeader header) {
    const SerialModel classic = {OV_DEVICE_TACTIMO_CLASSIC, 9, L"Tactimo Classic"};
    const SerialModel plus = {OV_DEVICE_TACTIMO_PLUS, 11, L"Tactimo Plus"};
    // Version rules come before header rules: a Draftel banner with 6.40 gives Plus, one with 7.0
    // gives Draftel.
    if (major <= 5 && minor <= 39) return classic;
    if (major == 6 && minor >= 30) return plus;
    if (major == 5 && minor == 79) return plus;
    if (header == BannerHeader::Draftel) return {OV_DEVICE_SERIAL_DRAFTEL, 4, L"Draftel"};
    if (header == BannerHeader::Orbalon) return {OV_DEVICE_ORB5, 12, L"Orbalon ORB5"};
    if (major >= 7) return plus;
    return classic;
}

}  // namespace serport
