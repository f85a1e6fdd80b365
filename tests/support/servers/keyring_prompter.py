"""The person at the keyring's own prompt, for the keyring tests.

Owns the system prompter's name on the session bus (the bus the test started) and answers
gnome-keyring's prompts as a person would: a password prompt after --delay seconds with
--password, a confirmation at once with yes. The password travels in the prompter protocol's
secret exchange (DH on the 1536-bit IKE group, HKDF-SHA256, AES-128-CBC), as with the real
prompter. Prints "ready" once it owns the name, and one line per prompt; ends with its bus.
"""

import argparse
import base64
import os

import dbus
import dbus.mainloop.glib
import dbus.service
from cryptography.hazmat.primitives import hashes, padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.kdf.hkdf import HKDF
from gi.repository import GLib

PROMPTER = "org.gnome.keyring.internal.Prompter"
CALLBACK = "org.gnome.keyring.internal.Prompter.Callback"
PROTOCOL = "sx-aes-1"
# RFC 3526, group 5.
PRIME = int(
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
    "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3DC2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF5F"
    "83655D23DCA3AD961C62F356208552BB9ED529077096966D670C354E4ABC9804F1746C08CA237327FFFFFFFFFFFFFFFF",
    16,
)
PRIME_BYTES = (PRIME.bit_length() + 7) // 8


def number_bytes(n, length=None):
    return n.to_bytes(length or (n.bit_length() + 7) // 8, "big")


def parse(text):
    values = {}
    for line in text.splitlines():
        if "=" in line:
            key, value = line.split("=", 1)
            values[key.strip()] = value.strip()
    return values


class Exchange:
    def __init__(self):
        self.private = int.from_bytes(os.urandom(PRIME_BYTES), "big") % (PRIME - 2) + 1
        self.public = pow(2, self.private, PRIME)
        self.key = None

    def text(self, extra=""):
        return "[%s]\npublic=%s\n%s" % (PROTOCOL, base64.b64encode(number_bytes(self.public)).decode(), extra)

    def receive(self, text):
        peer = int.from_bytes(base64.b64decode(parse(text)["public"]), "big")
        shared = number_bytes(pow(peer, self.private, PRIME), PRIME_BYTES)
        self.key = HKDF(algorithm=hashes.SHA256(), length=16, salt=None, info=None).derive(shared)

    def send(self, secret):
        if secret is None:
            return self.text()
        iv = os.urandom(16)
        padder = padding.PKCS7(128).padder()
        padded = padder.update(secret.encode()) + padder.finalize()
        encryptor = Cipher(algorithms.AES(self.key), modes.CBC(iv)).encryptor()
        data = encryptor.update(padded) + encryptor.finalize()
        return self.text("secret=%s\niv=%s\n" % (base64.b64encode(data).decode(), base64.b64encode(iv).decode()))


class Prompter(dbus.service.Object):
    def __init__(self, bus, password, delay):
        super().__init__(bus, "/org/gnome/keyring/Prompter")
        self.bus = bus
        self.password = password
        self.delay = delay
        self.exchanges = {}

    def ready(self, sender, path, reply, exchange, properties=None):
        callback = self.bus.get_object(sender, path, introspect=False)
        callback.PromptReady(
            reply, dbus.Dictionary(properties or {}, signature="sv"), exchange, dbus_interface=CALLBACK,
            reply_handler=lambda *a: None, error_handler=lambda e: print("ready failed:", e, flush=True))
        return False

    @dbus.service.method(PROMPTER, in_signature="o", out_signature="", sender_keyword="sender")
    def BeginPrompting(self, path, sender=None):
        exchange = Exchange()
        self.exchanges[(sender, path)] = exchange
        GLib.idle_add(self.ready, sender, path, "", exchange.text())

    @dbus.service.method(PROMPTER, in_signature="osa{sv}s", out_signature="", sender_keyword="sender")
    def PerformPrompt(self, path, kind, properties, text, sender=None):
        exchange = self.exchanges[(sender, path)]
        exchange.receive(text)
        if kind == "password":
            print("password prompt: %s" % properties.get("description", ""), flush=True)
            # The dialog rates what was typed; gnome-keyring asks again about a password rated 0.
            strength = {"password-strength": dbus.Int32(1 if self.password else 0, variant_level=2)}
            GLib.timeout_add(
                int(self.delay * 1000), self.ready, sender, path, "yes", exchange.send(self.password), strength)
        else:
            print("confirm prompt: %s" % properties.get("description", ""), flush=True)
            GLib.idle_add(self.ready, sender, path, "yes", exchange.send(None))

    @dbus.service.method(PROMPTER, in_signature="o", out_signature="", sender_keyword="sender")
    def StopPrompting(self, path, sender=None):
        self.exchanges.pop((sender, path), None)
        callback = self.bus.get_object(sender, path, introspect=False)
        callback.PromptDone(dbus_interface=CALLBACK, reply_handler=lambda *a: None, error_handler=lambda e: None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--password", required=True)
    parser.add_argument("--delay", type=float, default=0)
    args = parser.parse_args()
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    names = [dbus.service.BusName(n, bus) for n in ("org.gnome.keyring.SystemPrompter", "org.gnome.keyring.PrivatePrompter")]
    prompter = Prompter(bus, args.password, args.delay)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del names, prompter


if __name__ == "__main__":
    main()
