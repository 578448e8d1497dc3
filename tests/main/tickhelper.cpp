// The monitor of one run of the program, in a process of its own, for the test that kills it.
//   tickhelper DATABASE SETTINGS
// Reads one moment a line (ISO 8601) from standard input, ticks the monitor at it and prints "on <program>"
// for each program of an announcement made then, then "done". Ends when standard input closes.
#include "fakeclock.h"
#include "monitor.h"
#include "recordingvoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tickhelper DATABASE SETTINGS\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    QSettings settings(QString::fromLocal8Bit(argv[2]), QSettings::IniFormat);
    Connection connection;
    connection.Open(QString::fromLocal8Bit(argv[1]));
    FakeClock clock;
    RecordingVoice voice;
    const QString keptGuide =
        QFileInfo(QString::fromLocal8Bit(argv[1])).dir().filePath(QStringLiteral("guia_xmltv.xml.gz"));
    Monitor monitor(connection, clock, voice, settings, GuideDownloadFactory(), keptGuide);
    QObject::connect(&monitor, &Monitor::announcement, [&monitor] {
        for (const OnAirProgram& program : monitor.onAir())
            std::printf("on %s\n", qPrintable(program.program));
    });
    std::string line;
    while (std::getline(std::cin, line)) {
        const QDateTime moment = QDateTime::fromString(QString::fromStdString(line), Qt::ISODate);
        if (!moment.isValid()) {
            std::fprintf(stderr, "tickhelper: not a moment: %s\n", line.c_str());
            return 2;
        }
        clock.set(moment);
        try {
            monitor.tick(false);
        } catch (const Error& e) {
            std::fprintf(stderr, "tickhelper: %s\n", qPrintable(e.message()));
            return 1;
        }
        std::printf("done\n");
        std::fflush(stdout);
    }
    return 0;
}
