// The window's icon, drawn when the program is built, against its SVG as Qt draws it at start: X11
// window managers get the same pictures at the same sizes.

#include "ui/window/application.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

class WindowIconTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheSvgDrawnAtStart()
    {
        prepareApplication(*qApp);
        const QIcon shipped = QApplication::windowIcon();
        const QIcon svg(QString::fromUtf8(ICON_SVG));
        QVERIFY2(!svg.pixmap(16).isNull(), "Qt cannot draw the SVG icon: the test needs libqt6svg6");

        // What Qt's X11 platform hands the window manager: the icon's own sizes, and for a
        // scalable one these.
        QVERIFY(svg.availableSizes().isEmpty());
        const QList<QSize> scalableSizes = {{16, 16}, {32, 32}, {64, 64}, {128, 128}};
        QCOMPARE(shipped.availableSizes(), scalableSizes);
        for (const QSize &size : scalableSizes) {
            const QImage expected = svg.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(shipped.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32), expected);
        }
    }
};

QTEST_MAIN(WindowIconTest)
#include "windowicon_test.moc"
