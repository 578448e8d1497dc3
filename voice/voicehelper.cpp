// zelinto-voz: speaks for Zelinto in a process of its own, so that the speech engine and the sound stack are
// loaded only while there is something to say. Usage: zelinto-voz <voice name> [--retrieval]
// The line protocol is described with ProcessVoice, which starts this helper.

#include "errors.h"
#include "espeakvoice.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

namespace {

std::mutex s_output;

// Answers come from the reading loop and from espeak-ng's thread; each line goes out whole, at once.
void Answer(const QByteArray& line)
{
    const std::lock_guard<std::mutex> lock(s_output);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QString voiceName = QStringLiteral("pt-br");
    auto output = EspeakVoice::Output::Playback;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--retrieval") == 0)
            output = EspeakVoice::Output::Retrieval;
        else
            voiceName = QString::fromLocal8Bit(argv[i]);
    }

    std::unique_ptr<EspeakVoice> voice;
    try {
        voice = std::make_unique<EspeakVoice>(voiceName, output, [](const EspeakVoice::SpokenText& said) {
            Answer("spoken " + QByteArray::number(said.streamNumber));
        });
    } catch (const Error& e) {
        Answer("error " + e.message().toUtf8());
        return 1;
    }
    Answer("ready");

    std::string line;
    while (std::getline(std::cin, line)) {
        try {
            const int number =
                voice->Speak(QString::fromUtf8(line.data(), qsizetype(line.size())), Voice::SVSFlagsAsync);
            Answer("queued " + QByteArray::number(number));
        } catch (const Error& e) {
            Answer("refused " + e.message().toUtf8());
        }
    }
    // The program lets this helper go only when everything has been said. Stopping espeak-ng would wait for
    // its worker, which can sleep through the request; the exit ends it at once.
    std::fflush(stdout);
    std::_Exit(0);
}
