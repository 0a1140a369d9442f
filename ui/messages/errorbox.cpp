/*
 * Turns a caught exception into German text and shows it in a modal critical box, with a full stop
 * added where needed.
 */
#include "errorbox.h"

#include "applicationtitle.h"

#include "core/failure.h"

#include <QMessageBox>

#include <new>

using namespace Qt::StringLiterals;

QString failureText(const std::exception_ptr &raised)
{
    // Rethrowing lets the handlers choose the text by type, so the pointer must hold an exception.
    // The catch-all has to come last.
    try {
        std::rethrow_exception(raised);
    } catch (const core::Failure &failure) {
        return QString::fromUtf8(failure.what());
    } catch (const std::bad_alloc &) {
        return u"Der Vorgang wurde abgebrochen: Der Arbeitsspeicher reicht nicht aus"_s;
    } catch (...) {
        return u"Der Vorgang wurde abgebrochen: Ein unerwarteter Fehler ist aufgetreten"_s;
    }
}

QString errorBoxText(const QString &failure)
{
    if (failure.isEmpty() || failure.back() <= u'.')
        return failure;
    return failure + u'.';
}

void showErrorBox(QWidget *owner, const QString &failure)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), errorBoxText(failure), QMessageBox::Ok, owner);
    box.exec();
}
