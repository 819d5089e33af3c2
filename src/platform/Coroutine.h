#pragma once
// The one place that includes the coroutine header: the browser toolchain ships it under
// <experimental/coroutine> only.
#if __has_include(<coroutine>) && !defined(CASCADE_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace cascade::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace cascade::coro
#else
#include <experimental/coroutine>
namespace cascade::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace cascade::coro
#endif
