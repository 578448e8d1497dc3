#pragma once

#include "titlerules.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TitleRuleDialog;
}

// Asks how a title is to be reminded of whenever it airs: the whole title or its beginning ("o título
// começa com"), on the airing's channel or on any mapped one, every airing or new episodes only, and how
// the voice is to say it.
class TitleRuleDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TitleRuleDialog(QWidget* parent = nullptr);
    ~TitleRuleDialog() override;

    Ui::TitleRuleDialog* ui() const { return m_ui.get(); }

    // Fills the dialog for a title on a registered channel, its choices at their defaults.
    void prepare(const QString& title, const QString& canal);
    // The rule as the dialog says it; no id. An empty channel stands for any mapped one.
    TitleRule rule() const;

private:
    std::unique_ptr<Ui::TitleRuleDialog> m_ui;
    QString m_canal;
};
