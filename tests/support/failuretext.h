#pragma once

#include "core/failure.h"

#include <functional>
#include <string>

// The text the call failed with, or "" when it did not fail.
inline std::string failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const core::Failure &failure) {
        return failure.what();
    }
    return {};
}
