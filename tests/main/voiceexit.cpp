// The program's end while espeak-ng's worker is caught handing a text on, as a sound server that has no room
// keeps it: the worker here stays in the text's report for good. Prints "speaking" once it is there, then
// ends the way the program does; a test checks that the process ends.
#include "espeakvoice.h"
#include "startingvoice.h"

#include <cstdio>
#include <future>

#include <unistd.h>

int main()
{
    std::promise<void> inside;
    std::future<void> reached = inside.get_future();
    StartingVoice voice([&inside] {
        return std::make_unique<EspeakVoice>(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval,
                                             [&inside](const EspeakVoice::SpokenText&) {
                                                 inside.set_value();
                                                 for (;;)
                                                     pause();
                                             });
    });
    voice.Speak(QStringLiteral("Jornal da Manhã . Globo"), Voice::SVSFlagsAsync);
    reached.wait();
    std::puts("speaking");
    std::fflush(stdout);
    EspeakVoice::LeaveToProcessEnd(voice.take());
    return 0;
}
