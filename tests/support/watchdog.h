#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

// Runs `work` on a thread of its own and waits for it at most `limit`, so
// that a call that blocks (a read from a pipe, say) fails its test at once
// instead of when the test runner gives up. Empty when it did not return in
// time: the thread is then left behind, and the caller releases whatever it
// waits on. What `work` throws is thrown here.
template <typename T>
std::optional<T> finishedWithin(std::chrono::milliseconds limit, std::function<T()> work)
{
    auto result = std::make_shared<std::promise<T>>();
    std::future<T> answer = result->get_future();
    std::thread([result, work = std::move(work)] {
        try {
            result->set_value(work());
        } catch (...) {
            result->set_exception(std::current_exception());
        }
    }).detach();
    if (answer.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}
