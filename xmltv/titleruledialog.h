#pragma once

#include "titlerules.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TitleRuleDialog;
}

// Asks how a title is to be reminded of whenever it airs on a channel: the whole title or its beginning
// ("o título começa com"), and every airing or new episodes only.
class TitleRuleDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TitleRuleDialog(QWidget* parent = nullptr);
    ~TitleRuleDialog() override;

    Ui::TitleRuleDialog* ui() const { return m_ui.get(); }

    // Fills the dialog for a title on a registered channel, its choices at their defaults.
    void prepare(const QString& title, const QString& canal);
    // The rule as the dialog says it; no id, no speech form.
    TitleRule rule() const;

private:
    std::unique_ptr<Ui::TitleRuleDialog> m_ui;
    QString m_canal;
};
