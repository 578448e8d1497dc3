#pragma once

#include <QByteArray>

// On X11, Qt hands each repaint to the X server through a shared-memory image and, before the next paint of
// the same window, waits for the server to be done with it: a round trip that wakes the program and Qt's X
// reader thread two or three times more per repaint. The program's steady repaints are small (a tray
// frame every 200 ms during an announcement, the pie once a second, a label), which the socket carries
// without any wait (given the buffer below); only a full repaint of the main window costs a millisecond more
// that way. So the X
// connection made while this lives paints without shared memory, unless the user chose otherwise
// (QT_XCB_NO_MITSHM already set).
class PaintWithoutSharedMemory
{
public:
    PaintWithoutSharedMemory();
    ~PaintWithoutSharedMemory() { release(); }
    PaintWithoutSharedMemory(const PaintWithoutSharedMemory&) = delete;
    PaintWithoutSharedMemory& operator=(const PaintWithoutSharedMemory&) = delete;

    // Once the application (and its X connection) exists: the programs it starts do not inherit the choice.
    void release();

    static constexpr const char* Variable = "QT_XCB_NO_MITSHM";

private:
    bool m_set = false;
};

// A repaint of one of the window's wide labels (the date line each ten seconds, the on-air text) goes to the
// X server as an image of about 90 KB. With the socket's default send buffer, that leaves it less than half
// free, and xcb's next request then sleeps until the server has read the image: a second wakeup for every
// repaint. Once the application exists, this gives the X connection twice that buffer (more only where the
// system allows and asks for it), so the program goes on at once. Nothing happens off X11.
void WidenXSendBuffer();
