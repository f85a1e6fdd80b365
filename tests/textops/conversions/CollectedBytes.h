#pragma once
// What the byte paths write, gathered for comparison.

#include "textops/ByteDocument.h"

#include <QByteArray>
#include <functional>

namespace kalmo::test
{

/// The bytes written to a sink with small chunks, so that every write crosses chunk borders.
inline QByteArray collect(const std::function<void(textops::ByteSink&)>& write)
{
    QByteArray out;
    textops::ByteSink sink([&](const char* data, qsizetype size) { out.append(data, static_cast<int>(size)); }, 7);
    write(sink);
    sink.flush();
    return out;
}

} // namespace kalmo::test
