'''The desktop's disk service, UDisks2, as far as ejecting a card goes: the object manager with
the cards that a test adds, each a drive with one mounted file system. Every call of Unmount,
PowerOff and Eject is noted, for Calls() to tell; an Unmount that succeeds unmounts the real
volume when there is one at the mount point, so that the mount table changes as it would. An
unmount may be held back, as a slow card's flush holds it, until a file that the test makes.'''

import dbus

from dbusmock import MOCK_IFACE

BUS_NAME = 'org.freedesktop.UDisks2'
MAIN_OBJ = '/org/freedesktop/UDisks2'
MAIN_IFACE = 'org.freedesktop.DBus.ObjectManager'
IS_OBJECT_MANAGER = True
SYSTEM_BUS = True

BLOCK_IFACE = 'org.freedesktop.UDisks2.Block'
FILESYSTEM_IFACE = 'org.freedesktop.UDisks2.Filesystem'
DRIVE_IFACE = 'org.freedesktop.UDisks2.Drive'


def load(mock, parameters):
    mock.calls = []
    mock.unmount_gate = ''
    mock.AddObject(MAIN_OBJ + '/Manager', 'org.freedesktop.UDisks2.Manager', {'Version': '2.9.4'}, [])


def dbusmock_objects():
    from dbusmock.mockobject import objects
    return objects


def method_code(name, call, error, then=''):
    '''Notes the call, then fails with the D-Bus error named, or does what `then` says.'''
    code = f'objects["{MAIN_OBJ}"].calls.append("{call} {name}")\n'
    if error:
        return code + f'raise dbus.exceptions.DBusException("refused", name="{error}")\n'
    return code + then


@dbus.service.method(MOCK_IFACE, in_signature='ssssb', out_signature='')
def AddCard(self, name, mount_point, unmount_error, power_off_error, can_power_off):
    '''A card called `name` (sdb, sdc) mounted at `mount_point`; the errors are D-Bus error names,
    empty where the call succeeds. A drive that cannot power off can eject.'''
    drive = f'{MAIN_OBJ}/drives/{name}'
    block = f'{MAIN_OBJ}/block_devices/{name}1'
    drive_methods = [('PowerOff', 'a{sv}', '', method_code(name, 'PowerOff', power_off_error)),
                     ('Eject', 'a{sv}', '', method_code(name, 'Eject', power_off_error))]
    self.AddObject(drive, DRIVE_IFACE,
                   {'CanPowerOff': can_power_off, 'Ejectable': not can_power_off, 'Removable': True},
                   drive_methods)

    self.AddObject(block, BLOCK_IFACE,
                   {'Drive': dbus.ObjectPath(drive), 'Device': dbus.ByteArray(f'/dev/{name}1'.encode() + b'\0')},
                   [])
    mounted = dbus.Array([dbus.ByteArray(mount_point.encode() + b'\0')], signature='ay')
    unmount = (f'import os, subprocess, time\n'
               f'gate = objects["{MAIN_OBJ}"].unmount_gate\n'
               f'while gate and not os.path.exists(gate): time.sleep(0.01)\n'
               f'if os.path.ismount("{mount_point}"): subprocess.run(["umount", "{mount_point}"], check=True)\n'
               f'self.UpdateProperties("{FILESYSTEM_IFACE}", {{"MountPoints": dbus.Array([], signature="ay")}})\n')
    filesystem = dbusmock_objects()[block]
    filesystem.AddProperties(FILESYSTEM_IFACE, {'MountPoints': mounted})
    filesystem.AddMethod(FILESYSTEM_IFACE, 'Unmount', 'a{sv}', '', method_code(name, 'Unmount', unmount_error, unmount))


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def HoldUnmounts(self, gate):
    '''Every unmount from now on waits, the whole stand-in with it, until a file is at `gate`.'''
    self.unmount_gate = gate


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def Calls(self):
    '''The calls so far, in their order, each as "Method card".'''
    return self.calls


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='')
def RemoveCards(self):
    '''Back to no cards and no calls, for the next test.'''
    for path in [path for path in dbusmock_objects() if '/drives/' in path or '/block_devices/' in path]:
        self.RemoveObject(path)
    self.calls = []
    self.unmount_gate = ''
