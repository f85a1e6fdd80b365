// The libFuzzer harness of one fuzz target; KALMO_FUZZ_TARGET names its entry function.

#include "FuzzTargets.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Picture plugins and codecs need an application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kalmo::fuzz::KALMO_FUZZ_TARGET(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    return 0;
}
