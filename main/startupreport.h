#pragma once

class QWidget;

// A measurement aid for bench/measure-program: with ZELINTO_REPORT_SHOWN set, prints
// "shown <milliseconds since the epoch>" when the window first paints; with the value "tray" the window then
// goes to the tray as a close would send it. Without the variable nothing is installed.
void InstallStartupReport(QWidget& mainWindow);
