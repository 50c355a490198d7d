/* A program that crashes at once: the unrelated neighbour of the test isolation check. */
int main(void) {
    volatile int *nowhere = 0;
    return *nowhere;
}
