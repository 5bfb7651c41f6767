#pragma once
// The only place that includes the coroutine header: the browser toolchain's library has only
// <experimental/coroutine>, so that build maps it into std here.
#if defined(__has_include) && __has_include(<coroutine>) && !defined(BB_EXPERIMENTAL_COROUTINES)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
