#!/usr/bin/env python3
"""Writes the progression tables of assets/config: LevelUp01, SpeedUp01 and PeopleLimit01.

Every price follows base * rate^(level - 1), rounded to three significant digits, and is split
into the table's BaseMoney + level * IncreaseMoney. Change the constants below and run
    python3 tools/config/design_curves.py
to rebalance; assets/config/README.md explains the targets.
"""
import os

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'assets', 'config')

# People: the first step (level 1 -> 2) sends the first boat. It is the cheapest thing on the menu
# at the start, so that even a player who always takes the cheapest upgrade gets tourists (and
# income) before spending the starting money on buildings nobody visits.
PEOPLE_LEVELS = 70
PEOPLE_FIRST_BOAT_PRICE = 30
PEOPLE_FIRST_PRICE = 80  # level 2 -> 3
PEOPLE_RATE = 1.0832
# The first levels rise faster, with the quick income of the first quarter hour, then settle
# over a few middle levels onto the late rate.
PEOPLE_EARLY_LEVELS = 24
PEOPLE_EARLY_RATE = 1.163
PEOPLE_MID_LEVELS = 4
PEOPLE_MID_RATE = 1.055
PEOPLE_STEP_MONEY = 10  # IncreaseMoney of every row

# Speed: a percent bonus on the game's time scale, 3 points per level up to +135 %. MoveSpeed is
# the bonus *at* a level: row 1 (a new game) is 0, and buying level 2 gives +3 % at once.
SPEED_LEVELS = 46
SPEED_FIRST_PRICE = 1600
SPEED_RATE = 1.0997
SPEED_STEP_MONEY = 20
SPEED_BONUS_PER_LEVEL = 3

# Player levels: a level-up every couple of minutes at first.
PLAYER_LEVELS = 60
EXP_FIRST = 80
EXP_RATE = 1.12
REWARD_FIRST = 30
REWARD_RATE = 1.12


def nice(x):
    """Whole numbers below 1000, three significant digits above."""
    x = float(x)
    if x < 1000:
        return int(round(x))
    digits = len(str(int(x)))
    step = 10 ** (digits - 3)
    return int(round(x / step)) * step


def max_people(level):
    # Level 1 is the start: no tourist comes until the first people upgrade.
    if level == 1:
        return 0
    if level <= 10:
        return 6 + 3 * (level - 2)  # 6, 9, ..., 30
    return 30 + (level - 10)  # ..., 90 at level 70


def check(name, header, rows, positive=(), non_negative=()):
    """The game refuses rows with these values; fail here instead of shipping them."""
    for r in rows:
        for col in positive:
            assert r[header.index(col)] > 0, f'{name} row {r[0]}: {col} must be above 0'
        for col in non_negative:
            assert r[header.index(col)] >= 0, f'{name} row {r[0]}: {col} must not be negative'


def write(name, header, rows):
    with open(os.path.join(OUT, name + '.csv'), 'w', newline='') as f:
        f.write(','.join(header) + '\n')
        for r in rows:
            f.write(','.join(str(c) for c in r) + '\n')


def main():
    people = []
    for lv in range(1, PEOPLE_LEVELS + 1):
        n = lv - 2
        price = PEOPLE_FIRST_BOAT_PRICE if lv == 1 else nice(
            PEOPLE_FIRST_PRICE * PEOPLE_EARLY_RATE ** min(n, PEOPLE_EARLY_LEVELS) *
            PEOPLE_MID_RATE ** min(max(0, n - PEOPLE_EARLY_LEVELS), PEOPLE_MID_LEVELS) *
            PEOPLE_RATE ** max(0, n - PEOPLE_EARLY_LEVELS - PEOPLE_MID_LEVELS))
        people.append([lv, price - lv * PEOPLE_STEP_MONEY, PEOPLE_STEP_MONEY, 0, max_people(lv)])
    header = ['Index', 'BaseMoney', 'IncreaseMoney', 'ExpClick', 'MaxPeople']
    check('PeopleLimit01', header, people, non_negative=('BaseMoney', 'IncreaseMoney', 'MaxPeople'))
    write('PeopleLimit01', header, people)

    speed = []
    for lv in range(1, SPEED_LEVELS + 1):
        price = nice(SPEED_FIRST_PRICE * SPEED_RATE ** (lv - 1))
        speed.append([lv, price - lv * SPEED_STEP_MONEY, SPEED_STEP_MONEY, 0, (lv - 1) * SPEED_BONUS_PER_LEVEL, 0])
    header = ['Index', 'BaseMoney', 'IncreaseMoney', 'ExpClick', 'MoveSpeed', 'BuildingSpeed']
    check('SpeedUp01', header, speed, non_negative=('BaseMoney', 'IncreaseMoney', 'MoveSpeed'))
    # Every purchase (level n -> n + 1) must make the game faster.
    assert all(b[4] > a[4] for a, b in zip(speed, speed[1:])), 'SpeedUp01: MoveSpeed must rise with the level'
    write('SpeedUp01', header, speed)

    levels = []
    for lv in range(1, PLAYER_LEVELS + 1):
        levels.append([lv, nice(EXP_FIRST * EXP_RATE ** (lv - 1)), nice(REWARD_FIRST * REWARD_RATE ** (lv - 1))])
    check('LevelUp01', ['Id', 'ExpNeed', 'LvReward'], levels, positive=('ExpNeed',), non_negative=('LvReward',))
    write('LevelUp01', ['Id', 'ExpNeed', 'LvReward'], levels)


if __name__ == '__main__':
    main()
