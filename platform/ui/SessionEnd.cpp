#include "platform/ui/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QPointer>

namespace brantock::platform {

namespace {

bool isModalDialog(QObject* object) {
    auto* dialog = qobject_cast<QDialog*>(object);
    return dialog && dialog->isWindow() && dialog->isModal();
}

// Closes a window once the loop that shows it runs: rejected inside its own show, a dialog
// would be hidden before its exec waits, and then wait for ever.
void closeSoon(QWidget* window) {
    QMetaObject::invokeMethod(
        window,
        [window = QPointer<QWidget>(window)] {
            if (!window || !window->isVisible())
                return;
            if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                dialog->reject();
            else
                window->close();
        },
        Qt::QueuedConnection);
}

// Watches for the modal windows and popup menus shown after the end began.
class LaterWindows : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            (isModalDialog(watched) || qobject_cast<QMenu*>(watched)))
            closeSoon(static_cast<QWidget*>(watched));
        return false;
    }
};

QPointer<LaterWindows>& watcher() {
    static QPointer<LaterWindows> instance;
    return instance;
}

bool began = false;

} // namespace

void SessionEnd::Begin() {
    if (began)
        return;
    began = true;
    if (!qApp)
        return;
    watcher() = new LaterWindows;
    watcher()->setParent(qApp);
    qApp->installEventFilter(watcher());
    // Every modal loop open now, innermost first: each returns once the loops inside it have.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window->isVisible() && isModalDialog(window))
            closeSoon(window);
}

bool SessionEnd::Began() {
    return began;
}

void SessionEnd::Reset() {
    began = false;
    delete watcher().data();
}

} // namespace brantock::platform
