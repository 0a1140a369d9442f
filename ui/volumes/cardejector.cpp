#include "cardejector.h"

#include "ui/work/workprogress.h"

#include "core/failure.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QFile>
#include <QMap>
#include <QThread>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

using InterfaceProperties = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceProperties>;

const QString udisks = u"org.freedesktop.UDisks2"_s;
const QString blockInterface = u"org.freedesktop.UDisks2.Block"_s;
const QString filesystemInterface = u"org.freedesktop.UDisks2.Filesystem"_s;
const QString driveInterface = u"org.freedesktop.UDisks2.Drive"_s;

// Flushing what the card still holds in the system's cache can take a while on a slow card; the
// user may stop waiting for it sooner.
constexpr int callTimeoutMilliseconds = 5 * 60 * 1000;

// The failure for an answer of the disk service, in the user's words.
core::Failure failureFor(const QDBusError &error, const char *otherwise)
{
    const QString name = error.name();
    if (name == u"org.freedesktop.UDisks2.Error.DeviceBusy"_s)
        return core::Failure("Die Karte wird noch benutzt und kann nicht ausgeworfen werden");
    if (name.startsWith(u"org.freedesktop.UDisks2.Error.NotAuthorized"_s))
        return core::Failure("Das Auswerfen der Karte ist nicht erlaubt");
    // No such service on the bus, or no system bus at all.
    if (name == u"org.freedesktop.DBus.Error.ServiceUnknown"_s || name == u"org.freedesktop.DBus.Error.NoServer"_s
        || name == u"org.freedesktop.DBus.Error.Disconnected"_s)
        return core::Failure("Die Karte kann nicht ausgeworfen werden: Der Dienst UDisks2 des Systems läuft nicht");
    return core::Failure(otherwise);
}

// The user asked the eject to stop: the program waits for the service no longer.
struct EjectStopped
{
};

// How often a wait for the service looks whether the user asked it to stop.
constexpr unsigned long stopLookMilliseconds = 20;

QDBusMessage call(const QString &object, const QString &interface, const QString &method, const QVariantList &arguments,
                  const char *failureText, const WorkProgress &progress)
{
    QDBusMessage request = QDBusMessage::createMethodCall(udisks, object, interface, method);
    request.setArguments(arguments);
    request.setInteractiveAuthorizationAllowed(true);
    // The connection's own thread takes the answer; this thread has no event loop to be told by.
    const QDBusPendingCall pending = QDBusConnection::systemBus().asyncCall(request, callTimeoutMilliseconds);
    while (!pending.isFinished()) {
        if (progress.stopAsked())
            throw EjectStopped();
        QThread::msleep(stopLookMilliseconds);
    }
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw failureFor(QDBusError(reply), failureText);
    return reply;
}

// Lets the system's password dialog ask, where it is needed, instead of refusing at once.
QVariantList interactiveOptions()
{
    return {QVariantMap{{u"auth.no_user_interaction"_s, false}}};
}

ManagedObjects managedObjects(const WorkProgress &progress)
{
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<InterfaceProperties>();
    qDBusRegisterMetaType<ManagedObjects>();
    const QDBusMessage reply = call(u"/org/freedesktop/UDisks2"_s, u"org.freedesktop.DBus.ObjectManager"_s,
                                    u"GetManagedObjects"_s, {}, "Die Karte kann nicht ausgeworfen werden", progress);
    return qdbus_cast<ManagedObjects>(reply.arguments().value(0));
}

// UDisks gives mount points as bytes with a closing NUL, without a trailing "/".
bool isMountedAt(const QVariantMap &filesystem, const QByteArray &mountPoint)
{
    const auto mountPoints = qdbus_cast<QByteArrayList>(filesystem.value(u"MountPoints"_s));
    for (QByteArray listed : mountPoints) {
        if (listed.endsWith('\0'))
            listed.chop(1);
        if (listed == mountPoint)
            return true;
    }
    return false;
}

QByteArray udisksMountPoint(const QString &cardRoot)
{
    QByteArray mountPoint = QFile::encodeName(cardRoot);
    while (mountPoint.size() > 1 && mountPoint.endsWith('/'))
        mountPoint.chop(1);
    return mountPoint;
}

// Unmounts the file system mounted at the mount point, then switches its drive off.
void ejectCardAt(const QByteArray &mountPoint, const WorkProgress &progress)
{
    const ManagedObjects objects = managedObjects(progress);
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        if (!object->contains(filesystemInterface) || !isMountedAt(object->value(filesystemInterface), mountPoint))
            continue;

        call(object.key().path(), filesystemInterface, u"Unmount"_s, interactiveOptions(),
             "Die Karte kann nicht ausgehängt werden", progress);
        const auto drivePath = object->value(blockInterface).value(u"Drive"_s).value<QDBusObjectPath>().path();
        const QVariantMap drive = objects.value(QDBusObjectPath(drivePath)).value(driveInterface);
        // The card's data is safe from here on; a reader that cannot be switched off is said so.
        const char *stillOn = "Die Karte ist ausgehängt und kann gezogen werden, nur das Kartenlesegerät "
                              "lässt sich nicht ausschalten";
        if (drive.value(u"CanPowerOff"_s).toBool())
            call(drivePath, driveInterface, u"PowerOff"_s, interactiveOptions(), stillOn, progress);
        else if (drive.value(u"Ejectable"_s).toBool())
            call(drivePath, driveInterface, u"Eject"_s, interactiveOptions(), stillOn, progress);
        return;
    }
    throw core::Failure("Die Karte ist kein Laufwerk, das sich auswerfen lässt");
}

} // namespace

Q_DECLARE_METATYPE(InterfaceProperties)
Q_DECLARE_METATYPE(ManagedObjects)

bool ejectCard(const QString &cardRoot, const WorkProgress &progress)
{
    try {
        ejectCardAt(udisksMountPoint(cardRoot), progress);
        return true;
    } catch (const EjectStopped &) {
        return false;
    }
}
