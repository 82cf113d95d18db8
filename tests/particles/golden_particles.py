#!/usr/bin/env python3
# The golden table of particle_golden_test.cpp, computed straight from the motion rules rather than by the
# runtime: single-precision arithmetic after every operation, the test's counter random source
# (u_i = i * 2654435761 mod 2^32, value = (u >> 8) / 16777215), one emitter as the test's bundle defines it.
# Prints the C++ table rows.
import math, struct

def f(x): return struct.unpack('f', struct.pack('f', x))[0]

class Source:
    def __init__(self): self.i = 0
    def value(self):
        self.i += 1
        u = (self.i * 2654435761) % 2**32
        return f(f(u >> 8) / f(16777215.0))
    def range(self, lo, hi): return f(lo + f(f(hi - lo) * self.value()))

STEP = f(0.0166666)
WIDTH, HEIGHT, ROT = 100.0, 50.0, f(0.3)
GRAVITY = f(0.2)
rnd = Source()

class P: pass

def emit(offset, particles):
    for _ in range(2):
        p = P()
        dx = rnd.range(-WIDTH, WIDTH); dy = rnd.range(-HEIGHT, HEIGHT)
        hx, hy = f(dx * 0.5), f(dy * 0.5)
        c, s = f(math.cos(ROT)), f(math.sin(ROT))
        p.x = f(f(0 + f(hx * c)) - f(hy * s)); p.y = f(f(0 + f(hx * s)) + f(hy * c))
        p.lifetime = rnd.range(3, 3)
        rnd.range(0.5, 0.5); rnd.range(0.1, 0.1)      # bounce and friction draws
        speed = rnd.range(2, 4)
        p.vx = f(c * speed); p.vy = f(s * speed)
        p.age = f(0); p.dead = False
        update(p, offset)
        particles.append(p)

def update(p, dt):
    p.age = f(p.age + dt)
    if p.age > p.lifetime: p.dead = True; return
    steps = f(dt / STEP)
    p.x = f(p.x + f(p.vx * steps)); p.y = f(p.y + f(p.vy * steps))
    p.vy = f(p.vy + f(GRAVITY * steps))

particles, time, next_spawn, dt = [], f(0), f(0), f(0.125)
for frame in range(1, 17):
    time = f(time + dt)
    while time > next_spawn:
        emit(f(time - next_spawn), particles)
        next_spawn = f(next_spawn + rnd.range(0.5, 0.5))
    for p in particles: update(p, dt)
    particles = [p for p in particles if not p.dead]
    if frame in (2, 8, 16):
        for k, p in enumerate(particles[:4]):
            print("    {%d, %d, %.4ff, %.4ff}," % (frame, k, p.x, p.y))
        print("    // %d particles after frame %d" % (len(particles), frame))
