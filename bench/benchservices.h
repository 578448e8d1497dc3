#pragma once

#include "dialogs.h"
#include "voice.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

// The services a benchmark hands the windows: a voice that says nothing, and message boxes that must not
// come up.
class SilentVoice final : public Voice
{
public:
    int Speak(const QString&, int) override { return 0; }
};

// A message box in a benchmark means something failed: say so and stop the run.
class FailingDialogs final : public Dialogs
{
public:
    void message(const QString& text, const QString&, Icon) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::abort();
    }
    bool confirm(const QString& text, const QString& caption, Icon icon) override
    {
        message(text, caption, icon);
        return false;
    }
    std::optional<QString> inputBox(const QString&, const QString& prompt, const QString&) override
    {
        message(prompt, QString(), Icon::None);
        return std::nullopt;
    }
};
