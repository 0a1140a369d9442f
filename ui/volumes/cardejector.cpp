#include "cardejector.h"

#include "ui/work/workprogress.h"

#include "core/failure.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QMap>
#include <QVariantMap>

#include <functional>
#include <utility>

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

// Lets the system's password dialog ask, where it is needed, instead of refusing at once.
QVariantList interactiveOptions()
{
    return {QVariantMap{{u"auth.no_user_interaction"_s, false}}};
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

// One eject: the disk service's objects, then the card's unmount, then its drive switched off,
// each call's answer taken by a watcher on the calling thread. It ends once, with the failure or
// none, and with none as soon as the user asks it to stop; an answer that comes after that is
// dropped with the watcher.
class Ejection : public QObject
{
public:
    Ejection(QByteArray mountPoint, WorkProgress &progress, EjectEnded ended)
        : QObject(&progress)
        , m_mountPoint(std::move(mountPoint))
        , m_ended(std::move(ended))
    {
        connect(&progress, &WorkProgress::stopping, this, [this] { end(std::nullopt); });
        qDBusRegisterMetaType<QByteArrayList>();
        qDBusRegisterMetaType<InterfaceProperties>();
        qDBusRegisterMetaType<ManagedObjects>();
        call(u"/org/freedesktop/UDisks2"_s, u"org.freedesktop.DBus.ObjectManager"_s, u"GetManagedObjects"_s, {},
             "Die Karte kann nicht ausgeworfen werden",
             [this](const QDBusMessage &reply) { unmount(qdbus_cast<ManagedObjects>(reply.arguments().value(0))); });
    }

private:
    void call(const QString &object, const QString &interface, const QString &method, const QVariantList &arguments,
              const char *failureText, const std::function<void(const QDBusMessage &)> &answered)
    {
        QDBusMessage request = QDBusMessage::createMethodCall(udisks, object, interface, method);
        request.setArguments(arguments);
        request.setInteractiveAuthorizationAllowed(true);
        auto *watcher =
            new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(request, callTimeoutMilliseconds), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, failureText, answered] {
            watcher->deleteLater();
            const QDBusMessage reply = watcher->reply();
            if (reply.type() == QDBusMessage::ReplyMessage)
                answered(reply);
            else
                end(failureFor(QDBusError(reply), failureText));
        });
    }

    // Unmounts the file system mounted at the mount point, then switches its drive off.
    void unmount(const ManagedObjects &objects)
    {
        for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
            if (!object->contains(filesystemInterface)
                || !isMountedAt(object->value(filesystemInterface), m_mountPoint))
                continue;
            const auto drivePath = object->value(blockInterface).value(u"Drive"_s).value<QDBusObjectPath>().path();
            const QVariantMap drive = objects.value(QDBusObjectPath(drivePath)).value(driveInterface);
            call(object.key().path(), filesystemInterface, u"Unmount"_s, interactiveOptions(),
                 "Die Karte kann nicht ausgehängt werden",
                 [this, drivePath, drive](const QDBusMessage &) { switchOff(drivePath, drive); });
            return;
        }
        end(core::Failure("Die Karte ist kein Laufwerk, das sich auswerfen lässt"));
    }

    void switchOff(const QString &drivePath, const QVariantMap &drive)
    {
        // The card's data is safe from here on; a reader that cannot be switched off is said so.
        const char *stillOn = "Die Karte ist ausgehängt und kann gezogen werden, nur das Kartenlesegerät "
                              "lässt sich nicht ausschalten";
        const auto ejected = [this](const QDBusMessage &) { end(std::nullopt); };
        if (drive.value(u"CanPowerOff"_s).toBool())
            call(drivePath, driveInterface, u"PowerOff"_s, interactiveOptions(), stillOn, ejected);
        else if (drive.value(u"Ejectable"_s).toBool())
            call(drivePath, driveInterface, u"Eject"_s, interactiveOptions(), stillOn, ejected);
        else
            end(std::nullopt);
    }

    void end(const std::optional<core::Failure> &failure)
    {
        if (!m_ended)
            return;
        std::exchange(m_ended, {})(failure);
        deleteLater();
    }

    QByteArray m_mountPoint;
    EjectEnded m_ended;
};

} // namespace

Q_DECLARE_METATYPE(InterfaceProperties)
Q_DECLARE_METATYPE(ManagedObjects)

void ejectCard(const QString &cardRoot, WorkProgress &progress, EjectEnded ended)
{
    new Ejection(udisksMountPoint(cardRoot), progress, std::move(ended));
}
