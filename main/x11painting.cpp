#include "x11painting.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QtGlobal>

#include <sys/socket.h>
#include <xcb/xcb.h>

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

void WidenXSendBuffer()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    const int socket = xcb_get_file_descriptor(x11->connection());
    int current = 0;
    socklen_t length = sizeof current;
    if (socket < 0 || getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &current, &length) != 0)
        return;
    // The kernel doubles what is asked, up to twice net.core.wmem_max: 256 KiB asked is 416 KiB on a system's
    // defaults, twice its default buffer.
    int wanted = 256 * 1024;
    if (current < 2 * wanted)
        setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted);
}
