// The single-instance guard across processes: the name is refused while another process
// holds it and free again once that process has ended, however it ended.
#include "platform/win32/singleinstance.h"
#include "support.h"

#include <gtest/gtest.h>

#include <memory>

using kv::win32::SingleInstance;

namespace {

TEST(SingleInstance, SecondProcessIsRefusedUntilTheFirstEnds)
{
    const std::wstring name = kvtest::uniqueName(L"KV37-guard");
    kvtest::NamedEvent ready(L"KV37-ready");
    HANDLE first = kvtest::startHelper({L"hold", name, ready.name()});
    ASSERT_NE(first, nullptr);
    const HANDLE waits[] = {ready.handle(), first};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 60000), WAIT_OBJECT_0) << "the first copy did not start";

    EXPECT_FALSE(SingleInstance(name).acquire());
    EXPECT_EQ(kvtest::waitExit(kvtest::startHelper({L"try", name})), 1);

    // Killed, not closed: the system drops its handle all the same.
    TerminateProcess(first, 9);
    EXPECT_EQ(kvtest::waitExit(first), 9);
    CloseHandle(first);

    auto guard = std::make_unique<SingleInstance>(name);
    EXPECT_TRUE(guard->acquire());
    EXPECT_TRUE(guard->acquire()) << "asking again while holding";
    EXPECT_EQ(kvtest::waitExit(kvtest::startHelper({L"try", name})), 1) << "now we hold it";
    EXPECT_FALSE(SingleInstance(name).acquire()) << "a second guard in the same process";
    guard.reset();
    EXPECT_EQ(kvtest::waitExit(kvtest::startHelper({L"try", name})), 0) << "released at destruction";
}

TEST(SingleInstance, NamesAreIndependent)
{
    SingleInstance a(kvtest::uniqueName(L"KV37-a"));
    SingleInstance b(kvtest::uniqueName(L"KV37-b"));
    EXPECT_TRUE(a.acquire());
    EXPECT_TRUE(b.acquire());
}

} // namespace
