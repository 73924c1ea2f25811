#!/usr/bin/python3
"""The interpreter against the 386, both on the CPU emulator: cases made
from the interpreter's own table of forms (generator.py) run on the 386
and on the interpreter of a linked DOS image (machines.py), their ends
compared (agreement.py).  A case that differs is kept as a file in KEPT
and run again, first, by every later run of that interpreter; one whose
386 run met a known difference (known_differences.py) is counted under
it instead.

  campaign.py NAME IMAGE.elf SEED [--cases N] [--seconds S] [--kept KEPT]

runs N cases from SEED on, or as many as S seconds allow (at most N when
both are given), and prints what it ran and met."""
import argparse
import json
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import agreement  # noqa: E402
import generator  # noqa: E402
import known_differences  # noqa: E402
import machines  # noqa: E402
import segment_limits  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def disassembly(code):
    lines, at = [], 0
    while at < len(code):
        i = segment_limits.decode(code[at:])
        lines.append('  %04x  %-30s %s' % (machines.CODE_START + at, i.bytes.hex(' '), i.text))
        at += max(i.size, 1)
    return '\n'.join(lines)


def describe_end(end):
    text = '%s at %04x' % (end.outcome, end.ip)
    if end.said:
        text += ' (said: %s)' % end.said.strip()
    if end.registers:
        text += '\n    ' + ' '.join('%s=%08x' % (n, v) for n, v in zip(agreement.NAMES, end.registers))
        text += '\n    flags=%04x es=%04x ss=%04x ds=%04x' % ((end.flags & 0xffff,) + tuple(end.segments))
    return text


def report(case, native, interpreted, found):
    return '\n'.join([
        'forms: ' + ', '.join(case.forms),
        'code:\n' + disassembly(case.code),
        'entry: ' + ' '.join('%s=%08x' % (n, v) for n, v in zip(agreement.NAMES, case.registers)),
        '    flags=%04x es=%04x ss=%04x ds=%04x cs=%04x; memory from seed %d with %d byte(s) set: %s' % (
            case.flags, case.es, case.ss, case.ds, machines.CODE_SEGMENT, case.memory_seed, len(case.patches),
            ' '.join('%04x:%04x=%s' % (s, o, d.hex()) for s, o, d in case.patches[:24])),
        '386:         ' + describe_end(native),
        'interpreter: ' + describe_end(interpreted),
        'differences (386/interpreter): ' + '; '.join(found)])


def case_file(case, name, text):
    return {'interpreter': name, 'code': case.code.hex(), 'registers': case.registers, 'flags': case.flags,
            'es': case.es, 'ss': case.ss, 'ds': case.ds, 'memory_seed': case.memory_seed,
            'patches': [[s, o, d.hex()] for s, o, d in case.patches],
            'masks': {str(k): v for k, v in case.masks.items()}, 'other_mask': case.other_mask,
            'forms': case.forms, 'report': text.splitlines()}


def case_from_file(data):
    patches = [(s, o, bytes.fromhex(d)) for s, o, d in data['patches']]
    case = machines.Case(bytes.fromhex(data['code']), data['registers'], data['flags'], data['es'], data['ss'],
                         data['ds'], generator.memory_of(data['memory_seed'], patches),
                         {int(k): v for k, v in data['masks'].items()}, data['other_mask'], data['forms'])
    case.patches, case.memory_seed = patches, data['memory_seed']
    return case


class Campaign:
    def __init__(self, name, elf, kept):
        self.name, self.kept = name, kept
        self.interpreter = machines.Interpreter(elf)
        self.native = machines.Native386(self.interpreter.windows, known_differences.KNOWN_DIFFERENCES)
        tool = os.path.join(PROJECT, 'tools', 'build', 'interpreter-forms')
        self.forms = generator.read_forms(elf, tool)
        self.known = {k.name: 0 for k in known_differences.KNOWN_DIFFERENCES}
        self.not_comparable = 0
        self.first_known = {}
        self.failures = 0
        self.started = time.monotonic()

    def run(self, case, label, keep=True):
        native = self.native.run(case)
        if native.outcome.startswith('not comparable'):
            self.not_comparable += 1
            return True
        interpreted = self.interpreter.run(case)
        found = agreement.differences(case, native, interpreted)
        if not found:
            return True
        if native.known:
            for name in native.known:
                self.known[name] += 1
                self.first_known.setdefault(name, (label, time.monotonic() - self.started))
            return True
        self.failures += 1
        text = report(case, native, interpreted, found)
        print('forms campaign, %s interpreter: case %s differs\n%s\n' % (self.name, label, text), file=sys.stderr)
        if keep:
            os.makedirs(self.kept, exist_ok=True)
            path = os.path.join(self.kept, '%s-%s.json' % (self.name, label))
            with open(path, 'w') as f:
                json.dump(case_file(case, self.name, text), f, indent=1)
            print('  kept in %s' % path, file=sys.stderr)
        return False

    def rerun_kept(self):
        if not os.path.isdir(self.kept):
            return 0
        count = 0
        for entry in sorted(os.listdir(self.kept)):
            path = os.path.join(self.kept, entry)
            if not entry.endswith('.json'):
                continue
            with open(path) as f:
                data = json.load(f)
            if data.get('interpreter') != self.name:
                continue
            count += 1
            if self.run(case_from_file(data), 'kept ' + entry, keep=False):
                print('  kept case %s agrees now: removed' % entry)
                os.remove(path)
        return count


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('name')
    parser.add_argument('elf')
    parser.add_argument('seed', type=int)
    parser.add_argument('--cases', type=int)
    parser.add_argument('--seconds', type=float)
    parser.add_argument('--kept', default=os.path.join(PROJECT, 'build', 'forms', 'kept'))
    args = parser.parse_args()
    campaign = Campaign(args.name, args.elf, args.kept)
    kept = campaign.rerun_kept()
    maker = generator.Maker(campaign.forms, campaign.interpreter.windows, random.Random(args.seed))
    start = time.monotonic()
    n = 0
    kinds = {'sweep': 0, 'form': 0, 'sequence': 0}
    while (args.cases is None or n < args.cases) and (args.seconds is None or time.monotonic() - start < args.seconds):
        maker.rnd = random.Random('%d-%d' % (args.seed, n))
        kind = ('sweep', 'form', 'form', 'sequence')[n % 4]
        kinds[kind] += 1
        case = maker.swept() if kind == 'sweep' else maker.single() if kind == 'form' else maker.sequence()
        campaign.run(case, '%d-%d' % (args.seed, n))
        n += 1
    elapsed = time.monotonic() - start
    print('  forms campaign, %s interpreter (%d forms): %d cases from seed %d (%d of the sweep of %d ModR/M and '
          'SIB encodings, %d of one form, %d sequences) in %.1f s, %.0f a second; %d differ%s' % (
              args.name, len(maker.forms), n, args.seed, kinds['sweep'], len(maker.sweep), kinds['form'],
              kinds['sequence'], elapsed, n / max(elapsed, 1e-9), campaign.failures,
              '; %d kept case(s) run again first' % kept if kept else ''))
    if campaign.not_comparable:
        print('    %d case(s) not compared: the emulator went past FFFFh where a 386 wraps' % campaign.not_comparable)
    for name, count in campaign.known.items():
        if count:
            label, when = campaign.first_known[name]
            print('    known difference met in %d case(s), first case %s after %.1f s: %s' % (count, label, when,
                                                                                            name))
        else:
            print('    known difference met in no case: %s' % name)
    return 1 if campaign.failures else 0


if __name__ == '__main__':
    sys.exit(main())
