#include "lockwaitdialog.h"

#include "errordisplay.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How a pause's event loop ended; the application quitting ends it with 0, or at once with -1.
constexpr int kPauseOver = 1;
constexpr int kStopped = 2;

} // namespace

LockWaitDialog::LockWaitDialog(int showAfterMs) : m_showAfterMs(showAfterMs) {}

LockWaitDialog::~LockWaitDialog()
{
    delete m_window.data();
}

bool LockWaitDialog::pause(int waitedMs, int ms)
{
    if (m_cancelled)
        return false;
    if (!m_window && waitedMs >= m_showAfterMs)
        show();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, [&loop] { loop.exit(kPauseOver); });
    m_loop = &loop;
    // Until the window shows there is nothing to answer; clicks and keys are kept for after the write.
    const int ended = loop.exec(m_window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_loop = nullptr;
    // The program is ending (its loop was told to quit, which ends this one too): no write is waited for.
    if (ended != kPauseOver)
        m_cancelled = true;
    return !m_cancelled;
}

void LockWaitDialog::finished()
{
    delete m_window.data();
    m_cancelled = false;
}

void LockWaitDialog::cancel()
{
    m_cancelled = true;
    if (m_loop)
        m_loop->exit(kStopped);
}

void LockWaitDialog::show()
{
    auto* window = new QDialog(QApplication::activeWindow());
    window->setObjectName(QStringLiteral("lockWait"));
    window->setWindowTitle(ApplicationTitle());
    window->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(window);
    auto* text =
        new QLabel(QStringLiteral("Aguardando o banco de dados, em uso por outro programa..."), window);
    text->setObjectName(QStringLiteral("lockWaitText"));
    layout->addWidget(text);
    auto* bar = new QProgressBar(window);
    bar->setRange(0, 0); // no end to show: it moves while the wait lasts
    bar->setTextVisible(false);
    bar->setAccessibleName(text->text());
    layout->addWidget(bar);
    auto* buttons = new QDialogButtonBox(window);
    QPushButton* cancelButton = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("lockWaitCancel"));
    cancelButton->setDefault(true);
    layout->addWidget(buttons);
    // Cancelar, Escape and closing the window all stop the wait.
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
    QObject::connect(window, &QDialog::rejected, window, [this] { cancel(); });
    m_window = window;
    window->show();
}
