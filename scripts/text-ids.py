#!/usr/bin/env python3
"""Lists the UI text ids the sources use as bare numbers, with a name proposed from the
built-in English text, as lines for src/base/TextId.h; with --all, also the ids already
named there. Names are proposals: review them before adding them."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CALL = re.compile(r'\b(?:uiText|uiCaption|uiTextOr|uiCaptionOr)\((\d+)\b')
NAMED = re.compile(r'inline constexpr int (\w+) = (\d+);')


def english_texts():
    with open(os.path.join(ROOT, 'src/base/EnglishTexts.cpp'), encoding='latin-1') as f:
        return {int(m.group(1)): m.group(2)
                for m in re.finditer(r'\{(\d+), "((?:[^"\\]|\\.)*)"\}', f.read())}


def bare_ids():
    ids = set()
    for top in ('src', 'apps', 'tests'):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                if name.endswith(('.cpp', '.h')):
                    with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
                        ids.update(int(m.group(1)) for m in CALL.finditer(f.read()))
    return ids


def proposed_name(text):
    words = re.findall(r'[A-Za-z0-9]+', text.replace('&', '').replace('\\xb4', '').replace("'", ''))
    return ''.join(w[:1].upper() + w[1:].lower() if w.isupper() and len(w) > 1 else w[:1].upper() + w[1:]
                   for w in words[:6])


def main():
    english = english_texts()
    with open(os.path.join(ROOT, 'src/base/TextId.h'), encoding='utf-8') as f:
        named = {int(i): n for n, i in NAMED.findall(f.read())}
    ids = bare_ids() | (set(named) if '--all' in sys.argv else set())
    for i in sorted(ids):
        text = english.get(i)
        name = named.get(i) or (proposed_name(text) if text else 'Text%d' % i)
        comment = '"%s"' % text if text else 'no built-in English text'
        print('inline constexpr int %s = %d;  // %s' % (name, i, comment))


if __name__ == '__main__':
    main()
