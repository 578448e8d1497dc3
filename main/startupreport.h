#pragma once

class QWidget;

// A measurement aid for bench/measure-program: with ZELINTO_REPORT_SHOWN set, prints
// "shown <milliseconds since the epoch>" when the window first paints; with the value "tray" the window is
// then hidden, as a close sends it to the tray. Without the variable nothing is installed.
void InstallStartupReport(QWidget& mainWindow);
