// One start of the program, as far as the one-program-per-folder guard goes, in a process of its own.
//   instancehelper FOLDER [GATE]
// With GATE (a named pipe) it prints "ready" and waits until the test opens the pipe for writing, which lets
// every helper waiting there go at one instant. Then it asks for the folder: the one that gets it prints
// "primary", then "show" for each request a later start hands it, until standard input closes; any other
// prints "secondary" when the running one took its request, or "unanswered", and ends.
#include "singleinstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: instancehelper FOLDER [GATE]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    if (argc == 3) {
        Say("ready");
        const int gate = open(argv[2], O_RDONLY); // blocks until the test opens the other end
        if (gate < 0) {
            std::perror("instancehelper: gate");
            return 2;
        }
        close(gate);
    }
    SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    if (!instance.becomePrimary()) {
        Say(instance.handedOver() ? "secondary" : "unanswered");
        return 0;
    }
    Say("primary");
    QObject::connect(&instance, &SingleInstance::showRequested, &app, [] { Say("show"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
