#include "acrotest.h"

namespace acrotest {

std::vector<std::string> Commands(const FakeDriver& driver) {
    std::vector<std::string> out;
    for (const std::string& line : driver.Inbound())
        if (line.compare(0, 13, "CommandEvent ") == 0) out.push_back(line.substr(13));
    return out;
}

void AcroTest::StartWith(long port) {
    fakeacro::Reset();
    driver.reset(new FakeDriver(L"acrobat"));
    driver->Set(L"port", port);
    ASSERT_TRUE(driver->Start());
    main.reset(new MainWindow);
    ASSERT_TRUE(Handshake(main->hwnd, &handshake));
}

void AcroTest::TearDown() {
    main.reset();
    driver.reset();
}

}  // namespace acrotest
