#include "ui/window/application.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt's own texts in the program's dialogs are German like the program's, whatever the desktop's
// language: the test runs under a German, an English and the C locale.
class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void qtDialogsSpeakGerman()
    {
        prepareApplication(*qApp);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?"),
                 u"Die Datei %1 existiert bereits.\nSoll sie überschrieben werden?"_s);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Abbrechen"_s);
        QVERIFY(!QApplication::windowIcon().isNull());
    }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
