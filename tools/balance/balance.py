#!/usr/bin/env python3
"""Measures the pacing of the real game: runs the headless game with --autoplay for several
seeds and strategies in parallel, reads the --report files and writes report.md and PNG plots
with every pacing target checked.

    python3 tools/balance/balance.py                      # the default set, a few minutes
    python3 tools/balance/balance.py --full               # 6 hours of play and more per run
    python3 tools/balance/balance.py --seeds 1-3 --strategy cheapest --seconds 1800

Times are seconds of play (frames / 30): speed upgrades make the game clock run faster than the
player's. The game's --seconds counts game time.
"""
import argparse
import concurrent.futures
import csv
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
KINDS = ['bar', 'restaurant', 'swimming_pool', 'water_house', 'sunshine_seat']
KIND_NAMES = {'bar': 'bar', 'restaurant': 'restaurant', 'swimming_pool': 'pool', 'water_house': 'water houses',
              'sunshine_seat': 'sun loungers'}
UPGRADES = ['build', 'speed', 'people']
FPS = 30.0

DEFAULT_SECONDS = 14400  # 4 game hours: the first two hours of play or so
FULL_SECONDS = 54000  # 15 game hours: at least 6 hours of play at any speed level the tables reach
SIX_HOURS = 6 * 3600
TEN_MINUTES = 600


# ---------------------------------------------------------------------------------------------
# Running the game


def parse_seeds(text):
    seeds = []
    for part in text.split(','):
        part = part.strip()
        if not part:
            continue
        if '-' in part:
            a, b = part.split('-', 1)
            seeds.extend(range(int(a), int(b) + 1))
        else:
            seeds.append(int(part))
    if not seeds:
        raise argparse.ArgumentTypeError('no seed in ' + repr(text))
    return seeds


def run_game(game, assets, strategy, seed, seconds, out_dir, nice):
    """One headless run; returns (report path, wall seconds) or raises RuntimeError."""
    name = f'{strategy}-{seed}'
    report = os.path.join(out_dir, 'runs', name + '.json')
    log = os.path.join(out_dir, 'runs', name + '.log')
    data = tempfile.mkdtemp(prefix='balance-' + name + '-')
    cmd = [game, '--headless', '--seconds', str(seconds), '--autoplay', strategy, '--seed', str(seed),
           '--data-dir', data, '--report', report]
    if assets:
        cmd += ['--assets', assets]
    if nice and shutil.which('nice'):
        cmd = ['nice', '-n', '10'] + cmd
    start = time.monotonic()
    try:
        with open(log, 'w') as lf:
            rc = subprocess.run(cmd, stdout=lf, stderr=subprocess.STDOUT).returncode
    finally:
        shutil.rmtree(data, ignore_errors=True)
    wall = time.monotonic() - start
    if rc != 0 or not os.path.exists(report):
        raise RuntimeError(f'{name}: the game ended with {rc}; see {log}')
    return report, wall


# ---------------------------------------------------------------------------------------------
# Reading a run


def build_steps(assets):
    """Number of paid build steps of the build order (the rows the game reads)."""
    path = os.path.join(assets, 'config', 'Building01.csv')
    total = 0
    with open(path, newline='') as f:
        for row in csv.DictReader(f):
            if int(row['Index']) < 118:
                total += int(row['MaxLv'])
    return total


class Run:
    def __init__(self, strategy, seed, report, wall, steps):
        with open(report) as f:
            self.j = json.load(f)
        self.strategy, self.seed, self.wall = strategy, seed, wall
        self.name = f'{strategy} {seed}'
        j = self.j
        self.real_end = j['frames'] / FPS
        self.series = j.get('series') or []
        self.purchases = j['purchases']
        for p in self.purchases:
            p.setdefault('real', p['t'])
        builds = [p for p in self.purchases if p['kind'] == 'build']
        # The step that finishes the last row ends the build order.
        self.build_end = builds[steps - 1]['real'] if len(builds) >= steps else None
        self.max_out = {'build': self.build_end}
        for kind in ('speed', 'people'):
            self.max_out[kind] = self.first_none('price_' + kind)
        self.last_purchase = self.purchases[-1]['real'] if self.purchases else None

    def first_none(self, key):
        """Play time at which an upgrade showed no price any more (its table ran out)."""
        for s in self.series:
            if s.get(key) is None:
                return s['real']
        return None

    def income_per_real_minute(self):
        """(play time, tourist income per minute of play) between consecutive samples."""
        out = []
        for a, b in zip(self.series, self.series[1:]):
            dr = b['real'] - a['real']
            if dr > 0:
                out.append((b['real'], (b['earned_places'] - a['earned_places']) * 60.0 / dr, a, b))
        return out

    def kind_income(self, kind):
        out = []
        for a, b in zip(self.series, self.series[1:]):
            dr = b['real'] - a['real']
            if dr > 0:
                out.append((b['real'], b['income_by_kind'].get(kind, 0) * 60.0 / dr))
        return out

    def price_ratios(self):
        """(play time, cheapest price on the menu / tourist income of a minute of play)."""
        out = []
        for real, income, _, b in self.income_per_real_minute():
            prices = [b[k] for k in ('price_build', 'price_speed', 'price_people') if b.get(k) is not None]
            if prices and income > 0:
                out.append((real, min(prices) / income))
        return out

    def gaps(self):
        """(play time, seconds since the previous purchase), from the start of play."""
        out, last = [], 0.0
        for p in self.purchases:
            out.append((p['real'], p['real'] - last))
            last = p['real']
        return out


# ---------------------------------------------------------------------------------------------
# Targets. Each check returns (state, figure): state True, False or None (beyond this run).


def fmt_h(seconds):
    return '—' if seconds is None else f'{seconds / 3600:.2f} h'


def fmt_min(seconds):
    return '—' if seconds is None else f'{seconds / 60:.1f} min'


def t_first_people(r):
    people = [p for p in r.purchases if p['kind'] == 'people']
    if not people:
        return False, 'never bought'
    first = people[0]
    ok = first['real'] <= 5.0 and first['price'] <= (r.j.get('start_money') or first['price'])
    return ok, f"{first['real']:.1f} s, price {first['price']}"


def t_first_tourist(r):
    people = [p for p in r.purchases if p['kind'] == 'people']
    ft = r.j.get('first_tourist_real')
    if not people or ft is None:
        return False, 'no tourist'
    d = ft - people[0]['real']
    return d <= 30.0, f'{d:.1f} s'


def t_early_gaps(r):
    early = [g for at, g in r.gaps() if at <= TEN_MINUTES]
    # The wait for the first purchase after the last one of the first ten minutes counts too.
    later = [p['real'] for p in r.purchases if p['real'] > TEN_MINUTES]
    last = max([at for at, _ in r.gaps() if at <= TEN_MINUTES], default=0.0)
    if later:
        early.append(min(TEN_MINUTES, later[0]) - last)
    elif r.real_end >= TEN_MINUTES:
        early.append(TEN_MINUTES - last)
    if not early:
        return False, 'no purchase'
    worst = max(early)
    return worst <= 60.0, f'longest wait {worst:.0f} s'


def t_band(r):
    end = r.build_end if r.build_end is not None else r.real_end
    pts = [(t, q) for t, q in r.price_ratios() if TEN_MINUTES < t <= end]
    if not pts:
        return None, 'no sample after 10 min'
    lo, hi = min(q for _, q in pts), max(q for _, q in pts)
    ok = 0.5 <= lo and hi <= 5.0
    upto = 'build order end' if r.build_end is not None else f'{fmt_h(r.real_end)} (end of run)'
    return ok, f'{lo:.2f}–{hi:.2f} min of income up to {upto}'


def t_kinds_open(r):
    kinds = r.j.get('kinds') or {}
    late, missing, worst = [], [], 0.0
    for k in KINDS:
        o = (kinds.get(k) or {}).get('opened_real')
        if o is None:
            missing.append(KIND_NAMES[k])
        else:
            worst = max(worst, o)
            if o > 3600:
                late.append(KIND_NAMES[k])
    if missing and r.real_end < 3600:
        return None, 'not all open yet: ' + ', '.join(missing)
    ok = not missing and not late
    fig = f'all by {fmt_min(worst)}' if not missing else 'never: ' + ', '.join(missing)
    return ok, fig


def t_kinds_earn(r):
    kinds = r.j.get('kinds') or {}
    worst, bad = 0.0, []
    for k in KINDS:
        e = kinds.get(k) or {}
        o, fi = e.get('opened_real'), e.get('first_income_real')
        if o is None:
            continue
        if fi is None:
            if r.real_end - o >= 60:
                bad.append(KIND_NAMES[k])
            continue
        worst = max(worst, fi - o)
        if fi - o > 60:
            bad.append(KIND_NAMES[k])
    if not any((kinds.get(k) or {}).get('opened_real') is not None for k in KINDS):
        return None, 'nothing open'
    return not bad, (f'first pay at most {worst:.0f} s after opening' if not bad else 'late: ' + ', '.join(bad))


def t_build_order(r):
    if r.build_end is None:
        return (False if r.real_end >= SIX_HOURS else None), f'not finished after {fmt_h(r.real_end)}'
    return 3 * 3600 <= r.build_end <= SIX_HOURS, fmt_h(r.build_end)


def t_keep_pace(r):
    ends = {k: v for k, v in r.max_out.items() if v is not None}
    if len(ends) < 3:
        if r.real_end < SIX_HOURS:
            return None, 'not all maxed yet'
        fig = ', '.join(f'{k} {fmt_h(v)}' for k, v in ends.items()) or 'none maxed'
        # A system that never maxes keeps pace by definition; the others must end near the build order.
        if r.build_end is None:
            return False, fig
    spread = max(ends.values()) - min(ends.values()) if ends else 0.0
    fig = ', '.join(f'{k} {fmt_h(v)}' for k, v in sorted(ends.items(), key=lambda kv: kv[1]))
    return spread <= 1.5 * 3600, f'{fig} (spread {spread / 3600:.2f} h)'


def t_worth_buying(r):
    last = r.last_purchase
    if last is None:
        return False, 'no purchase'
    if r.real_end < SIX_HOURS:
        return None, f'last purchase {fmt_h(last)} in a run of {fmt_h(r.real_end)}'
    return last >= SIX_HOURS, f'last purchase at {fmt_h(last)}'


def t_geometric(r):
    figs, ok = [], True
    for kind in UPGRADES:
        prices = [p['price'] for p in r.purchases if p['kind'] == kind]
        if len(prices) < 5:
            continue
        rate = (prices[-1] / prices[0]) ** (1.0 / (len(prices) - 1))
        figs.append(f'{kind} ×{rate:.3f}')
        ok = ok and 1.07 <= rate <= 1.15
    if not figs:
        return None, 'too few purchases'
    return ok, ', '.join(figs)


def t_level_pace(r):
    ups = []
    last = None
    for s in r.series:
        if last is not None and s['level'] > last['level'] and s['real'] <= 1800:
            ups.append(s['real'])
        last = s
    if len(ups) < 2:
        return (False if r.real_end >= 1800 else None), f'{len(ups)} level-ups in the first 30 min'
    mean = (ups[-1] - ups[0]) / (len(ups) - 1)
    return mean <= 300, f'one every {mean / 60:.1f} min in the first 30 min'


def reward_shares(r):
    """Share of the money earned that came from level rewards, per stage of play."""
    bounds = [0, 600, 1800, 3600] + [h * 3600 for h in range(2, 25)]
    out = []
    s = r.series
    for lo, hi in zip(bounds, bounds[1:]):
        if not s or s[-1]['real'] < lo:
            break
        a = next((x for x in s if x['real'] >= lo), s[0]) if lo else s[0]
        b = [x for x in s if x['real'] <= hi][-1]
        earned = b['earned'] - (a['earned'] if lo else 0)
        places = b['earned_places'] - (a['earned_places'] if lo else 0)
        if earned > 0:
            out.append(((lo, min(hi, b['real'])), max(0.0, earned - places) / earned))
    return out


def t_rewards(r):
    shares = reward_shares(r)
    if not shares:
        return None, 'nothing earned'
    (lo, hi), worst = max(shares, key=lambda x: x[1])
    return worst < 0.25, f'at most {worst * 100:.0f} % ({fmt_min(lo)}–{fmt_min(hi)})'


def t_no_dead_end(r):
    stuck = 0.0
    first = None
    for a, b in zip(r.series, r.series[1:]):
        prices = [b[k] for k in ('price_build', 'price_speed', 'price_people') if b.get(k) is not None]
        idle = b['earned_places'] == a['earned_places'] and b['earned'] == a['earned']
        if idle and prices and b['money'] < min(prices) and b['real'] > 120:
            stuck += b['real'] - a['real']
            first = first or b['real']
    return stuck == 0.0, ('never stuck' if stuck == 0.0 else f'no income and nothing affordable from {fmt_min(first)}')


def t_goal_after(r):
    if r.build_end is None:
        return None, 'build order not finished'
    after = [p for p in r.purchases if p['real'] > r.build_end]
    return bool(after), f'{len(after)} purchases after the build order'


TARGETS = [
    ('The first people upgrade is affordable at once', t_first_people),
    ('First tourist ≤ 30 s after the first people upgrade', t_first_tourist),
    ('First 10 min: a purchase at least every 60 s', t_early_gaps),
    ('After 10 min: next purchase 0.5–5 min of income until the build order ends', t_band),
    ('Every kind of place opens within the first hour', t_kinds_open),
    ('Every kind earns within its first minute open', t_kinds_earn),
    ('The build order lasts 3–6 h', t_build_order),
    ('Tourist limit, speed and buildings max out within 1.5 h of each other', t_keep_pace),
    ('Something worth buying until ≥ 6 h', t_worth_buying),
    ('Purchases continue after the build order (repeating goal)', t_goal_after),
    ('Costs grow geometrically, rate 1.07–1.15', t_geometric),
    ('A level-up every few minutes early on (≤ 5 min)', t_level_pace),
    ('Level rewards < 25 % of money earned at every stage', t_rewards),
    ('Never without income and nothing affordable', t_no_dead_end),
]
# Checked targets that the autoplay runs cannot measure, named so the list stays complete.
NOT_MEASURED = [
    'Time away pays the income of the last minutes, capped at 8 h (the offline earnings tests)',
]


def mark(state):
    return {True: '✓', False: '✗', None: '–'}[state]


def evaluate(runs, strategies):
    """Rows: (target, {strategy: (state, figure)}); a strategy's state is the worst of its seeds."""
    rows = []
    for title, fn in TARGETS:
        cells = {}
        for strategy in strategies:
            results = [(r, fn(r)) for r in runs if r.strategy == strategy]
            states = [res[0] for _, res in results]
            if any(s is False for s in states):
                state = False
            elif all(s is True for s in states):
                state = True
            else:
                state = None
            # The figure of the worst seed, else the first.
            pick = next(((r, res) for r, res in results if res[0] is False), None) or \
                next(((r, res) for r, res in results if res[0] is None), None) or results[0]
            cells[strategy] = (state, f'{pick[1][1]} (seed {pick[0].seed})')
        rows.append((title, cells))
    return rows


# ---------------------------------------------------------------------------------------------
# Plots


def plots(runs, strategies, out_dir):
    try:
        import matplotlib
    except ImportError:
        sys.exit('error: matplotlib is missing: scripts/install-deps.sh installs Debian\'s python3-matplotlib '
                 'for /usr/bin/python3')
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt

    written = []
    colours = {'build': '#EF476F', 'speed': '#118AB2', 'people': '#06A77D'}
    kind_colours = {'bar': '#FF9F1C', 'restaurant': '#EF476F', 'swimming_pool': '#118AB2',
                    'water_house': '#6D597A', 'sunshine_seat': '#FFD23F'}

    def save(fig, name):
        path = os.path.join(out_dir, name)
        fig.tight_layout()
        fig.savefig(path, dpi=90)
        plt.close(fig)
        written.append(name)

    def hours(xs):
        return [x / 3600.0 for x in xs]

    def per_strategy(title, ylabel, draw, name, log=True):
        fig, axes = plt.subplots(1, len(strategies), figsize=(6.5 * len(strategies), 4.2), squeeze=False)
        for ax, strategy in zip(axes[0], strategies):
            draw(ax, [r for r in runs if r.strategy == strategy])
            ax.set_title(f'{title} — {strategy}')
            ax.set_xlabel('hours of play')
            ax.set_ylabel(ylabel)
            if log:
                ax.set_yscale('log')
            ax.grid(True, alpha=0.3)
        save(fig, name)

    def draw_money(ax, rs):
        for i, r in enumerate(rs):
            xs = hours([s['real'] for s in r.series])
            ax.plot(xs, [max(1, s['money']) for s in r.series], color='#333333', lw=1.2 if i == 0 else 0.5,
                    label='money' if i == 0 else None)
            for kind in UPGRADES:
                pts = [(s['real'], s['price_' + kind]) for s in r.series if s.get('price_' + kind)]
                if pts:
                    ax.plot(hours([p[0] for p in pts]), [p[1] for p in pts], color=colours[kind],
                            lw=1.2 if i == 0 else 0.5, ls='--', label=f'{kind} price' if i == 0 else None)
        ax.legend(fontsize=8)

    def draw_income(ax, rs):
        r = rs[0]
        for kind in KINDS:
            pts = r.kind_income(kind)
            if any(v for _, v in pts):
                ax.plot(hours([p[0] for p in pts]), [p[1] for p in pts], color=kind_colours[kind], lw=1,
                        label=KIND_NAMES[kind])
        ax.legend(fontsize=8, title=f'seed {r.seed}')

    def draw_gaps(ax, rs):
        for r in rs:
            pts = r.gaps()
            ax.scatter(hours([p[0] for p in pts]), [max(0.1, p[1]) for p in pts], s=4, label=f'seed {r.seed}')
        ax.axhline(60, color='#999999', ls=':', lw=1)
        ax.legend(fontsize=8, markerscale=3)

    def draw_ratio(ax, rs):
        for r in rs:
            pts = r.price_ratios()
            ax.plot(hours([p[0] for p in pts]), [p[1] for p in pts], lw=0.7, label=f'seed {r.seed}')
        ax.axhspan(0.5, 5.0, color='#06A77D', alpha=0.12, label='target band')
        ax.axvline(TEN_MINUTES / 3600, color='#999999', ls=':', lw=1)
        ax.legend(fontsize=8)

    def draw_level(ax, rs):
        for r in rs:
            ax.plot(hours([s['real'] for s in r.series]), [s['level'] for s in r.series], lw=0.9,
                    label=f'seed {r.seed}')
        ax.legend(fontsize=8)

    per_strategy('Money and prices', 'amount', draw_money, 'money_prices.png')
    per_strategy('Tourist income per kind of place', 'per minute of play', draw_income, 'income_by_kind.png',
                 log=False)
    per_strategy('Gap between purchases', 'seconds', draw_gaps, 'purchase_gaps.png')
    per_strategy('Next price in minutes of income', 'minutes', draw_ratio, 'price_ratio.png')
    per_strategy('Player level', 'level', draw_level, 'level.png', log=False)
    return written


# ---------------------------------------------------------------------------------------------
# The report


def timeline(runs, strategies):
    """A row every quarter hour of play for the first seed of each strategy."""
    lines = []
    for strategy in strategies:
        r = next(r for r in runs if r.strategy == strategy)
        incomes = r.income_per_real_minute()
        lines += ['', f'## Timeline — {strategy}, seed {r.seed}', '',
                  '| Play | Money | Income / min | Cheapest price | In min of income | Tourists | Level | '
                  'Build | Speed | People |',
                  '|---|---|---|---|---|---|---|---|---|---|']
        mark_t = 0.0
        for real, income, _, b in incomes:
            if real < mark_t:
                continue
            mark_t += 900 if mark_t < 3600 else 1800
            prices = {k: b.get('price_' + k) for k in UPGRADES}
            avail = [v for v in prices.values() if v is not None]
            cheapest = min(avail) if avail else None
            ratio = f'{cheapest / income:.2f}' if cheapest and income > 0 else '—'
            lines.append(f'| {fmt_h(real)} | {b["money"]} | {income:.0f} | {cheapest if cheapest else "—"} | {ratio} | '
                         f'{b["tourists"]} | {b["level"]} | ' +
                         ' | '.join(str(prices[k]) if prices[k] is not None else 'max' for k in UPGRADES) + ' |')
    return lines


def write_report(runs, strategies, rows, images, out_dir, args):
    lines = ['# Pacing report', '',
             f'Made by `tools/balance/balance.py` ({"--full" if args.full else "default set"}): '
             f'{len(runs)} headless autoplay runs of {args.seconds} game seconds, '
             f'strategies {", ".join(strategies)}, seeds {", ".join(str(s) for s in args.seeds)}. '
             'Times are play time (frames ÷ 30). ✓ met by every seed, ✗ missed by at least one '
             '(its figure is shown), – not reached within these runs.', '',
             '## Targets', '',
             '| Target | ' + ' | '.join(strategies) + ' |',
             '|---|' + '---|' * len(strategies)]
    for title, cells in rows:
        lines.append(f'| {title} | ' + ' | '.join(f'{mark(cells[s][0])} {cells[s][1]}' for s in strategies) + ' |')
    for title in NOT_MEASURED:
        lines.append(f'| {title} | ' + ' | '.join('– not measured here' for _ in strategies) + ' |')
    lines += ['', '## Runs', '',
              '| Run | Game time | Play time | Wall time | Purchases | Build order done | Speed maxed | '
              'People maxed | Last purchase | Level | Money |',
              '|---|---|---|---|---|---|---|---|---|---|---|']
    for r in runs:
        lines.append(f'| {r.name} | {r.j["game_seconds"] / 3600:.2f} h | {fmt_h(r.real_end)} | {r.wall:.0f} s | '
                     f'{len(r.purchases)} | {fmt_h(r.build_end)} | {fmt_h(r.max_out["speed"])} | '
                     f'{fmt_h(r.max_out["people"])} | {fmt_h(r.last_purchase)} | {r.j["level"]} | {r.j["money"]} |')
    lines += timeline(runs, strategies)
    if images:
        lines += ['', '## Plots', '']
        for name in images:
            lines += [f'![{name}]({name})', '']
    path = os.path.join(out_dir, 'report.md')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    return path


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--game', default=os.path.join(ROOT, 'build', 'default', 'idle-resort'))
    ap.add_argument('--assets', default=os.path.join(ROOT, 'assets'))
    ap.add_argument('--out', default=os.path.join(ROOT, 'build', 'balance'))
    ap.add_argument('--seeds', type=parse_seeds, default=parse_seeds('1-5'), help='e.g. 1-5 or 1,3,7')
    ap.add_argument('--strategy', default='cheapest,random', help='comma-separated autoplay strategies')
    ap.add_argument('--seconds', type=int, default=None, help=f'game seconds per run (default {DEFAULT_SECONDS})')
    ap.add_argument('--full', action='store_true', help=f'long runs: {FULL_SECONDS} game seconds each')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1, help='games at once (default: one per core)')
    ap.add_argument('--no-nice', action='store_true', help='run the games at normal priority')
    ap.add_argument('--reuse', action='store_true', help='analyse the reports already in OUT/runs')
    ap.add_argument('--require', default='', help='comma-separated target numbers (1 = first) that must be '
                    'met: the tool fails otherwise')
    args = ap.parse_args(argv)
    if args.seconds is None:
        args.seconds = FULL_SECONDS if args.full else DEFAULT_SECONDS
    strategies = [s.strip() for s in args.strategy.split(',') if s.strip()]
    if not strategies:
        ap.error('no strategy')
    if not args.reuse and not os.access(args.game, os.X_OK):
        ap.error(f'no game at {args.game}; build it first (make build)')
    os.makedirs(os.path.join(args.out, 'runs'), exist_ok=True)
    steps = build_steps(args.assets)

    jobs = [(s, seed) for s in strategies for seed in args.seeds]
    runs, failures = [], []
    start = time.monotonic()
    if args.reuse:
        for s, seed in jobs:
            report = os.path.join(args.out, 'runs', f'{s}-{seed}.json')
            runs.append(Run(s, seed, report, 0.0, steps))
    else:
        print(f'{len(jobs)} runs of {args.seconds} game seconds, {args.jobs} at a time ...', flush=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futures = {pool.submit(run_game, args.game, args.assets, s, seed, args.seconds, args.out,
                                   not args.no_nice): (s, seed) for s, seed in jobs}
            for fut in concurrent.futures.as_completed(futures):
                s, seed = futures[fut]
                try:
                    report, wall = fut.result()
                    runs.append(Run(s, seed, report, wall, steps))
                    print(f'  {s} {seed}: {wall:.0f} s', flush=True)
                except (RuntimeError, OSError, ValueError, KeyError) as e:
                    failures.append(str(e))
    if failures:
        for f in failures:
            print('error: ' + f, file=sys.stderr)
        return 1
    runs.sort(key=lambda r: (strategies.index(r.strategy), r.seed))
    rows = evaluate(runs, strategies)
    images = plots(runs, strategies, args.out)
    path = write_report(runs, strategies, rows, images, args.out, args)
    print(f'{path} written in {time.monotonic() - start:.0f} s')
    for n, (title, cells) in enumerate(rows, start=1):
        print(f'  {n:2d} {" ".join(mark(cells[s][0]) for s in strategies)}  {title}')
    missed = []
    for n in [int(x) for x in args.require.split(',') if x.strip()]:
        title, cells = rows[n - 1]
        missed += [f'{title} — {s}: {cells[s][1]}' for s in strategies if cells[s][0] is not True]
    for m in missed:
        print('not met: ' + m, file=sys.stderr)
    return 1 if missed else 0


if __name__ == '__main__':
    sys.exit(main())
