#!/usr/bin/python3
# Listens on the accessibility bus to the events a screen reader listens to,
# so that programs started meanwhile send them as they would to a screen
# reader. Used by scripts/bench.sh to time start-up with the bridge at work.
import pyatspi


def on_event(event):
    pass


pyatspi.Registry.registerEventListener(on_event, "object:", "focus:", "window:", "document:")
pyatspi.Registry.start()
