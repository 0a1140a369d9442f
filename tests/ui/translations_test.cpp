#include "ui/application.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt's own dialogs follow the desktop's language. This test runs with a German locale.
class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void qtDialogsSpeakTheDesktopsLanguage()
    {
        QCOMPARE(QLocale::system().name(), u"de_DE"_s);
        prepareApplication(*qApp);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?"),
                 u"Die Datei %1 existiert bereits.\nSoll sie überschrieben werden?"_s);
        QVERIFY(!QApplication::windowIcon().isNull());
    }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
