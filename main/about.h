#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

// The about box: frameless, always on top, centred; OK closes it.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    Ui::TAboutBox* ui() const { return m_ui.get(); }

public slots:
    void OKButtonClick();

private:
    std::unique_ptr<Ui::TAboutBox> m_ui;
};
