#!/usr/bin/env python3
"""The layer check against small trees made in a temporary folder: a clean tree passes, and
each kind of upward include planted in it fails the check, naming the file and line."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")

CLEAN = {
    "engine/core/Log.h": "#pragma once\n#include <string>\n",
    "engine/ui/Button.h": '#include "engine/core/Log.h"\n#include "detail/Local.h"\n#include <glm/glm.hpp>\n',
    "engine/ui/detail/Local.h": "#pragma once\n",
    "contracts/match/IListener.h": '#include "engine/core/Log.h"\n#include <vector>\n',
    "foundation/game/Sound.h": '#include "engine/core/Log.h"\n#include "contracts/match/IListener.h"\n',
    "backend/utils/Listen.h": '#include "foundation/game/Sound.h"\n#include <sqlite3.h>\n',
    "shell/scenes/Manager.h": '#include "backend/utils/Listen.h"\n',
    "startup/Chain.h": '#include "match/core/Match.h"\n#include "meta/lobby/Lobby.h"\n',
    "match/core/Match.h": '#include "shell/scenes/Manager.h"\n#include "match/net/connection/Service.h"\n',
    "match/net/schema/Schema.h": '#include "engine/core/Log.h"\n',
    "match/net/connection/Service.h": '#include "match/net/schema/Schema.h"\n',
    "match/players/Player.h": '#include "match/core/Match.h"\n#include "match/net/connection/Service.h"\n',
    "match/arena/Arena.h": '#include "match/players/Player.h"\n#include "../core/Match.h"\n',
    "match/bots/Brain.h": '#include "match/arena/Arena.h"\n',
    "match/composition/Compose.h": '#include "match/bots/Brain.h"\n#include "match/net/schema/Schema.h"\n',
    "meta/lobby/Lobby.h": '#include "match/core/Match.h"\n#include "services/ads/Ads.h"\n',
    "services/ads/Ads.h": '#include "meta/lobby/Lobby.h"\n',
    "app/main.cpp": '#include "startup/Chain.h"\n',
    "tests/engine/ui/Button_test.cpp": '#include "app/main.cpp"\n',
}

# (file that gets the planted line, the line, what the failure names)
PLANTED = [
    ("engine/ui/Button.h", '#include "foundation/game/Sound.h"', "engine/ may not include foundation/game/Sound.h"),
    ("engine/ui/Button.h", '#include "contracts/match/IListener.h"', "engine/ may not include contracts"),
    ("contracts/match/IListener.h", '#include "foundation/game/Sound.h"', "contracts/ may not include"),
    ("contracts/match/IListener.h", '#include "engine/ui/Button.h"', "contracts/ may not include engine/ui"),
    ("contracts/match/IListener.h", "#include <glm/glm.hpp>", "contracts/ includes only"),
    ("foundation/game/Sound.h", '#include "backend/utils/Listen.h"', "foundation/ may not include backend"),
    ("foundation/game/Sound.h", '#include "match/core/Match.h"', "foundation/ may not include match"),
    ("backend/utils/Listen.h", '#include "shell/scenes/Manager.h"', "backend/ may not include shell"),
    ("shell/scenes/Manager.h", '#include "startup/Chain.h"', "shell/ may not include startup"),
    ("shell/scenes/Manager.h", '#include "match/core/Match.h"', "shell/ may not include match"),
    ("match/core/Match.h", '#include "meta/lobby/Lobby.h"', "match/ may not include meta"),
    ("meta/lobby/Lobby.h", '#include "startup/Chain.h"', "meta/ may not include startup"),
    ("startup/Chain.h", '#include "app/main.cpp"', "startup/ may not include app"),
    ("foundation/game/Sound.h", '#include "tests/engine/ui/Button_test.cpp"', "sources never include tests"),
    ("foundation/game/Sound.h", '#include "../../backend/utils/Listen.h"', "foundation/ may not include backend"),
    # match/'s own modules: schema < connection < core < players < arena < bots < composition
    ("match/net/schema/Schema.h", '#include "match/net/connection/Service.h"',
     "match/net/schema/ may not include match/net/connection/Service.h (upward in match/'s module order)"),
    ("match/net/connection/Service.h", '#include "match/core/Match.h"',
     "match/net/connection/ may not include match/core/Match.h"),
    ("match/core/Match.h", '#include "match/bots/Brain.h"', "match/core/ may not include match/bots/Brain.h"),
    ("match/core/Match.h", '#include "../players/Player.h"', "match/core/ may not include match/players/Player.h"),
    ("match/players/Player.h", '#include "match/arena/Arena.h"', "match/players/ may not include match/arena"),
    ("match/arena/Arena.h", '#include "match/bots/Brain.h"', "match/arena/ may not include match/bots"),
    ("match/bots/Brain.h", '#include "match/composition/Compose.h"', "match/bots/ may not include match/composition"),
]


def make_tree(root, extra=None):
    for rel, text in CLEAN.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    if extra:
        rel, line = extra
        with open(os.path.join(root, rel), "a") as f:
            f.write(line + "\n")


def run_check(root):
    return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_whose_includes_point_down_passes(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root)
            result = run_check(root)
            self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_planted_upward_include_fails_naming_the_file_and_line(self):
        for rel, line, expected in PLANTED:
            with self.subTest(file=rel, line=line), tempfile.TemporaryDirectory() as root:
                make_tree(root, (rel, line))
                result = run_check(root)
                self.assertEqual(result.returncode, 1, result.stdout)
                lines = CLEAN[rel].count("\n") + 1
                self.assertIn("%s:%d: " % (rel, lines), result.stdout)
                self.assertIn(expected, result.stdout)

    def test_a_match_folder_outside_the_module_order_fails(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root)
            os.makedirs(os.path.join(root, "match/lobbyview"))
            with open(os.path.join(root, "match/lobbyview/View.h"), "w") as f:
                f.write('#include "match/core/Match.h"\n')
            result = run_check(root)
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("match/lobbyview/View.h: match/ has no module match/lobbyview/", result.stdout)


if __name__ == "__main__":
    unittest.main()
