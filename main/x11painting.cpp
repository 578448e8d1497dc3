#include "x11painting.h"

#include <QtGlobal>

#include <utility>

PaintWithoutSharedMemory::PaintWithoutSharedMemory()
{
    if (qEnvironmentVariableIsSet(Variable))
        return;
    qputenv(Variable, QByteArrayLiteral("1"));
    m_set = true;
}

void PaintWithoutSharedMemory::release()
{
    if (std::exchange(m_set, false))
        qunsetenv(Variable);
}
