#pragma once

#include "importarxmltv.h"
#include "ui_importarxmltv.h"

#include <QEventLoop>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QTimer>

// Reads a guide through the import window as the user does: its file or address typed in and Carregar
// pressed, then the event loop run until the window says the read ended. True when the guide was loaded.
// For window tests only: it needs the windows' forms (zelinto_forms).
inline bool LoadGuideThroughImport(Tfrm_importarxmltv& window, const QString& source)
{
    QEventLoop loop;
    QSignalSpy loaded(&window, &Tfrm_importarxmltv::guideLoaded);
    QSignalSpy failed(&window, &Tfrm_importarxmltv::guideFailed);
    QObject::connect(&window, &Tfrm_importarxmltv::guideLoaded, &loop, &QEventLoop::quit);
    QObject::connect(&window, &Tfrm_importarxmltv::guideFailed, &loop, &QEventLoop::quit);
    // Ends on whichever signal comes; the guard only keeps a broken read from hanging the test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(60000);
    window.ui()->edt_arquivo->setText(source);
    window.ui()->btn_carregar->click();
    if (loaded.isEmpty() && failed.isEmpty())
        loop.exec();
    [&] { QVERIFY2(loaded.size() + failed.size() == 1, "the read never ended"); }();
    return loaded.size() == 1;
}
