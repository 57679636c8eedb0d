// Display names of reference values the binder shows by key.

import { ballName } from '../../../shared/rules';
import { ballOfKey } from '../card-data';

export function ballLabel(key: string): string {
  const ball = ballOfKey(key);
  return ball ? ballName(ball) : key;
}
