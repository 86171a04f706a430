#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "kernel/tasks/RunToken.h"

namespace {

using namespace std::chrono_literals;

// A token that sleeps on its pipe, or one made while no file descriptor was left.
std::unique_ptr<tRunToken> _Token(bool pipe) {
    if (pipe) return std::make_unique<tRunToken>();
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit none = saved;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &none);
    auto token = std::make_unique<tRunToken>();
    setrlimit(RLIMIT_NOFILE, &saved);
    return token;
}

class RunToken : public testing::TestWithParam<bool> {};

TEST_P(RunToken, ATokenReleasedFirstIsTakenWithoutWaitingAndOnlyOnce) {
    const auto token = _Token(GetParam());
    ASSERT_EQ(token->HasPipe(), GetParam());
    token->Release();
    token->Acquire();
    EXPECT_FALSE(token->TryAcquireFor(0));
    token->Release();
    EXPECT_TRUE(token->TryAcquireFor(0));
    EXPECT_FALSE(token->TryAcquireFor(1));
}

TEST_P(RunToken, ASleepingOwnerWakesAtTheHandOver) {
    const auto token = _Token(GetParam());
    std::atomic<bool> taken{false};
    std::thread owner([&] {
        token->Acquire();
        taken = true;
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(taken);
    token->Release();
    owner.join();
    EXPECT_TRUE(taken);

    std::thread timed([&] { EXPECT_TRUE(token->TryAcquireFor(10000)); });
    std::this_thread::sleep_for(20ms);
    token->Release();
    timed.join();
}

// Hand-overs that meet a timed wait at any moment, also as it runs out: every token released
// is taken exactly once, and a wait that ran out leaves nothing behind.
TEST_P(RunToken, HandOversRacingTimedWaitsAreNeitherLostNorDoubled) {
    const auto token = _Token(GetParam());
    const auto back = _Token(GetParam());
    // The state word's timed wait looks every millisecond: fewer rounds.
    const int kRounds = GetParam() ? 2000 : 300;
    std::thread owner([&] {
        for (int i = 0; i < kRounds; ++i) {
            while (!token->TryAcquireFor(i % 3)) {
            }
            EXPECT_FALSE(token->TryAcquireFor(0));
            back->Release();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(i % 1500));
        token->Release();
        back->Acquire();
    }
    owner.join();
    EXPECT_FALSE(token->TryAcquireFor(0));
    EXPECT_FALSE(back->TryAcquireFor(0));
}

INSTANTIATE_TEST_SUITE_P(OnItsPipeAndWithout, RunToken, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Pipe" : "StateWord";
                         });

}  // namespace
