# The measurement peer of zib-bench's big drawing: Python's turtle drawing the same walk with its
# screen's updates off, then updating once. Prints the median of the rounds in microseconds per
# move. Arguments: moves, length, turn (degrees), rounds.
import statistics
import sys
import time
import turtle

moves, length, angle, rounds = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
screen = turtle.Screen()
screen.setup(402, 302, 0, 0)
screen.tracer(0)
pen = turtle.Turtle()
pen.width(2)
times = []
for round in range(rounds + 1):  # the first is a warm-up
    pen.clear()
    pen.penup()
    pen.home()
    pen.pendown()
    screen.update()
    start = time.perf_counter()
    for move in range(moves):
        pen.forward(length)
        pen.left(angle)
    screen.update()
    times.append(time.perf_counter() - start)
print(f"{statistics.median(times[1:]) * 1e6 / moves:.3f}", flush=True)
