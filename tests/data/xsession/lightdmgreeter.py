# SPDX-License-Identifier: GPL-2.0-or-later
# A greeter for lightdm without a face, for the display manager test: it notes
# that it is up, and logs in with the user and password the test leaves in
# RECORDS/login (user, newline, password), as a person types them into a
# greeter. It notes each answer of the display manager.
#
#   lightdmgreeter.py RECORDS        (started by lightdm as its greeter)
import os
import sys

import gi

gi.require_version("LightDM", "1")
from gi.repository import GLib, LightDM  # noqa: E402

records = sys.argv[1]
request = os.path.join(records, "login")
password = None


def note(text):
    with open(os.path.join(records, "greeter"), "a") as log:
        log.write(text + "\n")


def on_prompt(greeter, text, kind):
    if kind == LightDM.PromptType.SECRET:
        greeter.respond(password)


def on_complete(greeter):
    if greeter.get_is_authenticated():
        note("authenticated")
        greeter.start_session_sync("velk")
    else:
        note("refused")


def look_for_request():
    global password
    if os.path.exists(request):
        with open(request) as given:
            user, password = given.read().split("\n")[:2]
        os.unlink(request)
        greeter.authenticate(user)
    return True


greeter = LightDM.Greeter()
greeter.connect("show-prompt", on_prompt)
greeter.connect("authentication-complete", on_complete)
greeter.connect_to_daemon_sync()
note("up")
GLib.timeout_add(100, look_for_request)
GLib.MainLoop().run()
