#!/usr/bin/python3
"""Lists the windows of sway's tree (swaymsg -t get_tree on standard input),
one line each: focused, floating or tiling, full screen or not, the window's
size against its output's, and its title, separated by tabs."""
import json
import sys


def views(node, output=None, floating=False):
    if node.get("type") == "output":
        output = node
    if node.get("type") in ("con", "floating_con") and node.get("pid"):
        yield node, output, floating
    for child in node.get("nodes", []):
        yield from views(child, output, floating)
    for child in node.get("floating_nodes", []):
        yield from views(child, output, True)


for view, output, floating in views(json.load(sys.stdin)):
    rect, screen = view["rect"], output["rect"] if output else {"width": 0, "height": 0}
    print("\t".join([
        "focused" if view.get("focused") else "-",
        "floating" if floating else "tiling",
        "fullscreen" if view.get("fullscreen_mode") else "-",
        "fills" if (rect["width"], rect["height"]) == (screen["width"], screen["height"]) else "part",
        view.get("name") or "",
    ]))
