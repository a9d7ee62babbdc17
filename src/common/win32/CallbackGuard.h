// Window, dialog and hook procedures are called from the platform's own frames, which
// cannot carry a C++ exception: each procedure runs its body through StopExceptions,
// and an exception ends that one message with the given result instead of unwinding
// into the system.
#pragma once

template <typename Result, typename Body>
Result StopExceptions(Result onException, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return onException;
    }
}
